// zelvar-summary: the summary of an experiment from the simulator's results files of its replications,
// as the workbench writes it (code page 1251, CR LF), on standard output. Also prints the model copy of
// one replication, so replications can run anywhere (a cluster's array job) and be summed up here.
#include "clusterexperiment.h"
#include "cp1251.h"
#include "experimentsummary.h"
#include "replicationresults.h"
#include "replicationseeds.h"
#include "textfile.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <iostream>

namespace {

// The defaults are spelled out by hand here, so a change to the 95 in main or to
// ReplicationSeeds::defaultBase has to be repeated in this text.
const char usage[] =
    "usage: zelvar-summary [-c 90|95|99] [-t TITLE] [--base N] REPORT.gps...\n"
    "         the summary of the replications whose results files are given, on standard output\n"
    "       zelvar-summary --model K [--base N] MODEL.gps\n"
    "         the model as replication K runs it (its RMULT seeds), on standard output\n"
    "       zelvar-summary --prepare N [-c 90|95|99] [--base N] MODEL.gps DIR\n"
    "         writes DIR/1 ... DIR/N, each with its replication's model copy, and DIR/experiment.txt\n"
    "       zelvar-summary --runs DIR\n"
    "         the summary of the replications that DIR/experiment.txt names, on standard output\n"
    "  -c      confidence level in per cent (default 95)\n"
    "  -t      title of the summary (default: the model named in the first results file)\n"
    "  --base  seed base (default 20261216, the workbench's)\n"
    "       zelvar-summary --help | --version\n";

// Returns the exit status for main to pass on: 2 marks a wrong command line, while 1 is kept for
// work that failed. Everything goes to standard error, so a redirected summary or model never gets
// the usage text mixed in.
int fail(const char *message)
{
    std::cerr << "zelvar-summary: " << message << '\n' << usage;
    return 2;
}

// fwrite may only fill the stdio buffer, so a full disk or closed pipe can show up as late as the
// flush; both have to succeed before the output counts as written.
bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) ==
               std::size_t(bytes.size()) &&
           std::fflush(stdout) == 0;
}

} // namespace

// Reads all options first, then runs one mode: --prepare, --runs, --model or, with none of them,
// the summary of the listed files. Options may therefore stand before or after the file names.
// Exit status is 0 for success, 1 for failed work or no usable replication, 2 for a wrong command
// line.
int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    int confidence = 95;
    QString title;
    std::uint64_t base = ReplicationSeeds::defaultBase;
    // 0 means the option was not given, for this and for prepare; parsing refuses values below 1,
    // so the two can't be confused.
    int modelReplication = 0;
    int prepare = 0;
    bool runs = false;
    // The value alone can't show whether the option was typed: "-c 95" equals the default, yet
    // --runs must still refuse it.
    bool confidenceGiven = false;
    bool baseGiven = false;
    QStringList files;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // After "--" even a name such as "-c" is taken as a file.
        if (optionsEnded) {
            files.append(a);
            continue;
        }
        // An option that needs a value but comes last matches none of its branches and ends in the
        // "unknown option or missing value" error.
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == u"-h" || a == u"--help") {
            std::cout << usage;
            return 0;
        } else if (a == u"--version") {
            std::cout << "zelvar-summary " ZELVAR_VERSION "\n";
            return 0;
        } else if (a == u"-c" && hasValue) {
            // ++i takes the value out of the loop's way, so it isn't read again as a file name.
            // Text that is no number leaves ok false.
            confidence = args[++i].toInt(&ok);
            confidenceGiven = true;
            if (!ok || (confidence != 90 && confidence != 95 && confidence != 99))
                return fail("the confidence level is 90, 95 or 99");
        } else if (a == u"-t" && hasValue) {
            title = args[++i];
        } else if (a == u"--base" && hasValue) {
            base = args[++i].toULongLong(&ok);
            baseGiven = true;
            if (!ok)
                return fail("the seed base is a whole number");
        } else if (a == u"--model" && hasValue) {
            modelReplication = args[++i].toInt(&ok);
            if (!ok || modelReplication < 1)
                return fail("the replication is a number from 1");
        } else if (a == u"--prepare" && hasValue) {
            prepare = args[++i].toInt(&ok);
            if (!ok || prepare < 1)
                return fail("the number of replications is a number from 1");
        } else if (a == u"--") {
            optionsEnded = true;
        } else if (a == u"--runs") {
            runs = true;
        } else if (a.startsWith(u'-') && a.size() > 1) {
            // A lone "-" is one character long and so passes on as a file name.
            return fail("unknown option or missing value");
        } else {
            files.append(a);
        }
    }

    // Each mode counts as 0 or 1: "--model 3 --runs DIR" gives 1 + 0 + 1 = 2 and is refused, a
    // single mode gives 1, and the plain summary gives 0.
    if ((modelReplication > 0) + (prepare > 0) + runs > 1)
        return fail("--model, --prepare and --runs go alone");
    if (prepare > 0) {
        if (files.size() != 2)
            return fail("--prepare takes a model file and a folder");
        try {
            ClusterExperiment::prepare(files[0], prepare, confidence, base, files[1]);
            return 0;
        } catch (const std::exception &error) {
            std::cerr << "zelvar-summary: " << error.what() << '\n';
            return 1;
        }
    }
    if (runs) {
        // The folder says its level and seed base; another given here would summarise something else.
        if (files.size() != 1 || confidenceGiven || baseGiven)
            return fail("--runs takes only the prepared folder");
        try {
            const ClusterExperiment::Summary summary = ClusterExperiment::summarize(files[0]);
            QString crlf = summary.text;
            // Line ends are widened while the text is still a QString, before it is encoded to
            // bytes.
            crlf.replace(u'\n', QStringLiteral("\r\n"));
            if (!writeOut(Cp1251::encode(crlf)))
                return 1;
            // The summary is already written by now; status 1 tells a calling script that no
            // replication in it could be used.
            return summary.anyUsed ? 0 : 1;
        } catch (const std::exception &error) {
            std::cerr << "zelvar-summary: " << error.what() << '\n';
            return 1;
        }
    }

    if (modelReplication > 0) {
        if (files.size() != 1)
            return fail("--model takes one model file");
        try {
            const QString text = TextFile::read(files.first());
            // The copy depends on the text, the base and K, so jobs run apart must all be given
            // the same --base to belong to one experiment.
            const auto model = ReplicationSeeds::replicationModel(text, base, modelReplication);
            return writeOut(TextFile::toBytes(model.text)) ? 0 : 1;
        } catch (const std::exception &error) {
            std::cerr << "zelvar-summary: " << error.what() << '\n';
            return 1;
        }
    }

    if (files.isEmpty())
        return fail("no results files given");
    QList<ExperimentSummary::Replication> replications;
    QString firstModel;
    // A failed replication stays in the list with its reason, so the labels follow the order of
    // the arguments: the second file is number 2 even when the first one failed.
    for (int i = 0; i < files.size(); ++i) {
        ExperimentSummary::Replication r;
        r.label = QStringLiteral("Прогон %1 (%2)").arg(i + 1).arg(files[i]);
        const ResultsFile::Run run = ResultsFile::read(files[i]);
        if (i == 0)
            firstModel = run.model;
        r.reports = ReplicationResults::figures(run);
        r.failure = ReplicationResults::failure(run);
        replications.append(r);
    }
    // Without -t the title comes from the first file alone: "$bank" there gives "bank", and a name
    // without "$" is kept whole.
    ExperimentSummary::Header header;
    // The simulator names the copy it ran "$" + the model's name.
    header.title = title.isEmpty() ? (firstModel.startsWith(u'$') ? firstModel.mid(1) : firstModel) : title;
    header.confidence = confidence;
    // Results gathered anywhere say nothing of their seeds; the caller who knows the base says so.
    if (baseGiven)
        header.seeds = ExperimentSummary::seedsNote(base);
    const QString summary = ExperimentSummary::build(header, replications);
    // Text the code page can't hold (a stray name in a results file) becomes '?', not a failure.
    QString crlf = summary;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    if (!writeOut(Cp1251::encode(crlf)))
        return 1;
    // One replication without a failure is enough for status 0, the same rule as for --runs.
    bool anyUsed = false;
    for (const auto &r : replications)
        anyUsed = anyUsed || r.failure.isEmpty();
    return anyUsed ? 0 : 1;
}
