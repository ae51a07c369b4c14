#include "clustersubmission.h"

#include "apperror.h"
#include "replicationseeds.h"
#include "textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ClusterSubmission {

namespace {

const QString sbatchFile = QStringLiteral("experiment.sbatch");
const QString summaryJobFile = QStringLiteral("experiment-summary.sbatch");

// One shell word whatever the path holds: single quotes, each ' as '\''.
QString shellWord(QString text)
{
    text.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + text + u'\'';
}

// Whether a file can be made in the existing folder dir: tried rather than read from its permissions,
// which say nothing of a read-only file system or of what root may do.
bool canWriteIn(const QString &dir)
{
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".zelvar-probe-XXXXXX")));
    return probe.open();
}

} // namespace

Installation installation(const QString &programDir)
{
    return {QDir::cleanPath(QDir(programDir).absolutePath()),
            QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral(ZELVAR_CLUSTER_FROM_PROGRAM)))};
}

QString placeProblem(const QString &dir)
{
    if (dir.isEmpty())
        return QStringLiteral("Папка не выбрана.");
    const QFileInfo place(dir);
    if (place.exists() && !place.isDir())
        return QStringLiteral("%1 — не папка.").arg(QDir::toNativeSeparators(dir));
    if (place.isDir()) {
        if (ClusterExperiment::holdsOtherFiles(dir))
            return QStringLiteral("В папке %1 уже есть файлы, и это не подготовленный эксперимент. "
                                  "Выберите пустую папку.")
                .arg(QDir::toNativeSeparators(dir));
        if (!canWriteIn(dir))
            return QStringLiteral("Нельзя записать в папку %1.").arg(QDir::toNativeSeparators(dir));
        return QString();
    }
    // A folder still to be made: the nearest one that exists must take it.
    QString parent = QDir::cleanPath(QDir(dir).absolutePath());
    while (!QFileInfo(parent).exists() && !QDir(parent).isRoot())
        parent = QFileInfo(parent).absolutePath();
    if (!QFileInfo(parent).isDir())
        return QStringLiteral("%1 — не папка.").arg(QDir::toNativeSeparators(parent));
    if (!canWriteIn(parent))
        return QStringLiteral("Нельзя создать папку %1.").arg(QDir::toNativeSeparators(dir));
    return QString();
}

ClusterExperiment::Description prepare(const QString &modelName, const QString &text, int replications,
                                       int confidence, const QString &dir)
{
    const QString problem = placeProblem(dir);
    if (!problem.isEmpty())
        throw AppError(problem);
    // A text that code page 1251 can't hold would fail after the first folders are made, and a folder
    // left half prepared is refused next time: say so before writing anything.
    TextFile::toBytes(text);
    return ClusterExperiment::prepareText(modelName, text, replications, confidence,
                                          ReplicationSeeds::defaultBase, dir);
}

QString commands(const Installation &installation, const QString &dir,
                 const ClusterExperiment::Description &experiment)
{
    const QString folder = QDir::cleanPath(QDir(dir).absolutePath());
    const QDir jobs(installation.jobFiles);
    const QString summary = QDir(folder).filePath(ClusterExperiment::summaryName(experiment.model));
    // Slurm reads % in an output file's name as a pattern.
    QString logs = folder;
    logs.replace(u'%', QStringLiteral("%%"));

    QString text;
    if (!QFileInfo(jobs.filePath(sbatchFile)).isFile() || !QFileInfo(jobs.filePath(summaryJobFile)).isFile())
        text += QStringLiteral("# Нет файлов заданий в %1: установите Zelvar (cmake --install).\n")
                    .arg(installation.jobFiles);
    text += QStringLiteral("# Прогоны: по заданию на прогон, каждый в своей папке %1/K\n").arg(folder);
    text += QStringLiteral("job=$(sbatch --parsable --array=1-%1 --output=%2 %3 %4)\n")
                .arg(experiment.replications)
                .arg(shellWord(logs + QStringLiteral("/%a/slurm.out")), shellWord(jobs.filePath(sbatchFile)),
                     shellWord(folder));
    text += QStringLiteral("\n# Сводка %1, когда все прогоны прошли\n").arg(summary);
    text += QStringLiteral(
                "sbatch --dependency=\"afterok:${job%%;*}\" --kill-on-invalid-dep=yes --output=%1 %2 %3\n")
                .arg(shellWord(logs + QStringLiteral("/summary.out")),
                     shellWord(jobs.filePath(summaryJobFile)), shellWord(folder));
    text += QStringLiteral("\n# Или сводка здесь, когда прогоны кончились\n");
    text += QStringLiteral("%1 --runs %2 > %3\n")
                .arg(shellWord(QDir(installation.programs).filePath(QStringLiteral("zelvar-summary"))),
                     shellWord(folder), shellWord(summary));
    return text;
}

} // namespace ClusterSubmission
