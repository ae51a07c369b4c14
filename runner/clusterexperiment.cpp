/*
 * Writes an experiment to a folder and, once its runs are done, turns their results into one
 * summary. prepareText() clears what an earlier preparation left, writes a model copy into each
 * numbered folder and ends with the description file. That file links the two halves: read()
 * parses and validates it, and summarize() measures every copy it finds against its hash and seed
 * base before using the results beside it. A copy that doesn't match stops the whole summary,
 * while a failed run is only left out.
 */
#include "clusterexperiment.h"

#include "apperror.h"
#include "experimentsummary.h"
#include "replicationresults.h"
#include "replicationseeds.h"
#include "resultsfile.h"
#include "textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ClusterExperiment {

namespace {

// Hashes the decoded text as UTF-8, not the bytes of the file, so preparing and checking agree
// only if both pass lines separated by '\n'.
QString textHash(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Preparing removes numbered folders and a summary: only those of an earlier preparation. A folder that
// holds anything and is not a prepared experiment is refused whole, before anything changes.
void checkPlace(const QString &dir)
{
    if (holdsOtherFiles(dir))
        throw AppError(
            QStringLiteral("%1 holds files but no readable %2, so it is not a prepared experiment: "
                           "nothing was changed; prepare into a new or empty folder")
                .arg(dir, QLatin1String(descriptionFile)));
}

// Removes every listed folder whose name is digits only, not just 1 to the new count: after 10
// replications, preparing 5 must not leave 6 to 10 behind. Other folders and plain files stay. It
// deletes recursively, so checkPlace() has to come first.
void removeEarlierRuns(const QString &dir)
{
    QDir folder(dir);
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (number.match(name).hasMatch() && !QDir(folder.filePath(name)).removeRecursively())
            throw AppError(QStringLiteral("Cannot remove %1").arg(folder.filePath(name)));
    }
}

[[noreturn]] void foreign(const QString &dir, int replication, const QString &why)
{
    throw AppError(QStringLiteral("%1 is not the experiment that %2 names: replication %3 %4")
                       .arg(dir, QDir(dir).filePath(QLatin1String(descriptionFile)))
                       .arg(replication)
                       .arg(why));
}

// The line (from 1) of the replication's copy that the user's model lacks, after checking that the
// copy is the described model with this replication's seeds.
int checkCopy(const QString &dir, const Description &d, int replication)
{
    const QString copy = QDir(dir).filePath(QString::number(replication) + u'/' + copyName(d.model));
    if (!QFileInfo::exists(copy))
        return 0; // the replication is named as missing by its results
    QStringList lines = TextFile::read(copy).split(u'\n');
    const int at = lines.indexOf(ReplicationSeeds::rmultStatement(d.base, replication));
    if (at < 0)
        foreign(dir, replication, QStringLiteral("has other seeds"));
    lines.removeAt(at);
    if (textHash(lines.join(u'\n')) != d.hash)
        foreign(dir, replication, QStringLiteral("ran another model"));
    return at + 1;
}

} // namespace

QString copyName(const QString &model)
{
    return u'$' + QFileInfo(model).fileName();
}

// Only the last suffix is dropped: "a.b.gps" gives "a.b.exp.rpt".
QString summaryName(const QString &model)
{
    return QFileInfo(model).completeBaseName() + QStringLiteral(".exp.rpt");
}

Description prepare(const QString &modelPath, int replications, int confidence, std::uint64_t base,
                    const QString &dir)
{
    // The model is read as an argument, so its text is in memory before anything in dir is
    // touched.
    return prepareText(QFileInfo(modelPath).fileName(), TextFile::read(modelPath), replications, confidence,
                       base, dir);
}

Description prepareText(const QString &modelName, const QString &text, int replications, int confidence,
                        std::uint64_t base, const QString &dir)
{
    Description d;
    d.model = QFileInfo(modelName).fileName();
    d.hash = textHash(text);
    d.replications = replications;
    d.confidence = confidence;
    d.base = base;

    // Must stay ahead of the steps below, which create and delete.
    checkPlace(dir);
    if (!QDir().mkpath(dir))
        throw AppError(QStringLiteral("Cannot create folder %1").arg(dir));
    removeEarlierRuns(dir);
    // There may be no summary yet, so the result of the removal isn't checked.
    QFile::remove(QDir(dir).filePath(summaryName(d.model)));
    for (int k = 1; k <= replications; ++k) {
        const QString run = QDir(dir).filePath(QString::number(k));
        if (!QDir().mkpath(run))
            throw AppError(QStringLiteral("Cannot create folder %1").arg(run));
        TextFile::write(QDir(run).filePath(copyName(d.model)),
                        ReplicationSeeds::replicationModel(text, base, k).text);
    }
    // Written last, so a new folder whose preparation broke off has no description and read()
    // refuses it.
    TextFile::write(QDir(dir).filePath(QLatin1String(descriptionFile)),
                    QStringLiteral("model\t%1\nhash\t%2\nreplications\t%3\nconfidence\t%4\nbase\t%5\n")
                        .arg(d.model, d.hash)
                        .arg(d.replications)
                        .arg(d.confidence)
                        .arg(d.base));
    return d;
}

Description read(const QString &dir)
{
    const QString path = QDir(dir).filePath(QLatin1String(descriptionFile));
    const QString text = TextFile::read(path);
    Description d;
    // A flag stays false both when its number doesn't parse and when its line is absent. Without
    // them a file lacking confidence or base would pass with the defaults 95 and 0.
    bool ok[3] = {false, false, false};
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString key = line.section(u'\t', 0, 0);
        // Everything after the first tab is the value, including further tabs. Unknown keys are
        // skipped, and a repeated key takes its last value.
        const QString value = line.section(u'\t', 1);
        if (key == u"model")
            d.model = value;
        else if (key == u"hash")
            d.hash = value;
        else if (key == u"replications")
            d.replications = value.toInt(&ok[0]);
        else if (key == u"confidence")
            d.confidence = value.toInt(&ok[1]);
        else if (key == u"base")
            d.base = value.toULongLong(&ok[2]);
    }
    const bool levelOk = d.confidence == 90 || d.confidence == 95 || d.confidence == 99;
    if (d.model.isEmpty() || d.hash.isEmpty() || !ok[0] || !ok[1] || !ok[2] || d.replications < 1 || !levelOk)
        throw AppError(QStringLiteral("%1 is damaged").arg(path));
    return d;
}

bool holdsOtherFiles(const QString &dir)
{
    // A missing or empty folder holds nothing to lose. Hidden and system entries count, so a
    // folder with just a dot file is not empty.
    if (!QFileInfo(dir).isDir() ||
        QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return false;
    // The description alone decides: if it reads well, the folder passes as an earlier
    // preparation, whatever else lies there.
    try {
        read(dir);
        return false;
    } catch (const AppError &) {
        return true;
    }
}

Summary summarize(const QString &dir)
{
    const Description d = read(dir);
    QList<ExperimentSummary::Replication> replications;
    for (int k = 1; k <= d.replications; ++k) {
        // Checked before the results are read, so figures from another model never reach the
        // summary. The line number is 0 when the copy is missing.
        const int insertedLine = checkCopy(dir, d, k);
        ExperimentSummary::Replication r;
        r.label = QStringLiteral("Прогон %1").arg(k);
        const ResultsFile::Run run =
            ResultsFile::read(QDir(dir).filePath(QString::number(k) + QStringLiteral("/report.gps")));
        // Results that name no model are let through here; only a different name is foreign.
        if (run.model != copyName(d.model) && !run.model.isEmpty())
            foreign(dir, k, QStringLiteral("has the results of %1").arg(run.model));
        r.reports = ReplicationResults::figures(run);
        r.failure = ReplicationResults::failure(run, insertedLine);
        replications.append(r);
    }
    ExperimentSummary::Header header;
    header.title = d.model;
    header.confidence = d.confidence;
    header.seeds = ExperimentSummary::seedsNote(d.base);
    Summary s;
    s.text = ExperimentSummary::build(header, replications);
    // An empty failure marks a replication that counts; one is enough.
    for (const auto &r : replications)
        s.anyUsed = s.anyUsed || r.failure.isEmpty();
    return s;
}

} // namespace ClusterExperiment
