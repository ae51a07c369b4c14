// An experiment prepared in the workbench for a cluster, without windows: where its folder may go, the
// folder it writes, and the commands it shows, run by a shell against stand-ins for Slurm's sbatch and
// for zelvar-summary.
#include "apperror.h"
#include "clusterexperiment.h"
#include "clustersubmission.h"
#include "replicationseeds.h"
#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks how an experiment's folder is accepted, written and submitted. The tests share one
// temporary folder, in which setUpPlace makes a fresh place for each relative name and standIns
// lays out a program folder with small scripts. Refusals are checked by message, or by exception
// together with what is left on disk. The commands are run by a real shell and the arguments the
// scripts recorded are compared with the expected ones, so quoting is judged by its effect and not
// by its look.
const QString model = QStringLiteral("GENERATE 10\nTERMINATE 1\nSTART 5\n");

// Makes the parent folders first, so callers can name a path several levels down. False covers a
// failed open, a short write and, for a script, permissions that couldn't be set.
bool writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A file that can't be opened gives one line saying so, which lets QCOMPARE show the reason beside
// the expected lines. Blank lines are dropped, so the last newline adds no entry.
QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file %1)").arg(path)};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestClusterSubmission : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    // The job files are looked for where the install puts them, from the program's folder.
    void installedLayout()
    {
        // The job files' folder must follow from the program folder alone: taking the program part
        // off the end leaves /opt/z, and the data folder is added to that.
        const auto installed =
            ClusterSubmission::installation(QStringLiteral("/opt/z/" ZELVAR_INSTALL_BINDIR));
        QCOMPARE(installed.programs, QStringLiteral("/opt/z/" ZELVAR_INSTALL_BINDIR));
        QCOMPARE(installed.jobFiles, QStringLiteral("/opt/z/" ZELVAR_INSTALL_DATADIR "/zelvar/cluster"));
    }

    // The rows with an empty problem are places that may be written to: nothing there yet, or only
    // an earlier preparation. The damaged one shows that a file named experiment.txt isn't enough
    // for that.
    void placeProblem_data()
    {
        QTest::addColumn<QString>("place");   // under the test's folder, made by setUpPlace
        QTest::addColumn<QString>("problem"); // a part of the message; empty: the place is taken
        QTest::newRow("a new folder") << QStringLiteral("new") << QString();
        QTest::newRow("a new folder in new folders") << QStringLiteral("new/er/still") << QString();
        QTest::newRow("an empty folder") << QStringLiteral("empty") << QString();
        QTest::newRow("an earlier preparation") << QStringLiteral("prepared") << QString();
        QTest::newRow("a folder of other files")
            << QStringLiteral("others") << QStringLiteral("уже есть файлы");
        QTest::newRow("only a hidden file") << QStringLiteral("hidden") << QStringLiteral("уже есть файлы");
        QTest::newRow("a damaged description")
            << QStringLiteral("damaged") << QStringLiteral("уже есть файлы");
        QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("не папка");
        QTest::newRow("a folder under a file") << QStringLiteral("file/sub") << QStringLiteral("не папка");
        // No one, root included, makes files there.
        QTest::newRow("not writable")
            << QStringLiteral("/proc/zelvar-experiment") << QStringLiteral("Нельзя");
    }
    void placeProblem()
    {
        QFETCH(QString, place);
        QFETCH(QString, problem);
        const QString dir = setUpPlace(place);
        const QString said = ClusterSubmission::placeProblem(dir);
        // The empty text needs a branch of its own: every string contains it, so the second check
        // would pass on any refusal.
        if (problem.isEmpty())
            QVERIFY2(said.isEmpty(), qPrintable(said));
        else
            QVERIFY2(said.contains(problem), qPrintable(said));
    }

    // The folder written is the one zelvar-summary --prepare writes, with the workbench's seed base; an
    // earlier preparation's replications go; a refused place keeps all it holds, and a text that code
    // page 1251 can't hold writes nothing.
    void prepareWritesTheReplications()
    {
        const QString dir = m_dir.filePath(QStringLiteral("exp"));
        // Five replications first and then two, with another confidence: folders 3 to 5 of the
        // first call must go, and the description must be the second's.
        ClusterSubmission::prepare(QStringLiteral("bank.gps"), model, 5, 95, dir);
        const auto d = ClusterSubmission::prepare(QStringLiteral("bank.gps"), model, 2, 99, dir);
        QCOMPARE(d.replications, 2);
        const auto read = ClusterExperiment::read(dir);
        QCOMPARE(read.model, QStringLiteral("bank.gps"));
        QCOMPARE(read.replications, 2);
        QCOMPARE(read.confidence, 99);
        QCOMPARE(read.base, ReplicationSeeds::defaultBase);
        // The expected text comes from the seed function itself, so a copy written with the wrong
        // number or base differs.
        for (int k : {1, 2})
            QCOMPARE(TextFile::read(dir + QStringLiteral("/%1/$bank.gps").arg(k)),
                     ReplicationSeeds::replicationModel(model, ReplicationSeeds::defaultBase, k).text);
        QVERIFY2(!QFileInfo::exists(dir + QStringLiteral("/3")), "a replication of before is left");

        const QString others = setUpPlace(QStringLiteral("others"));
        // The place already holds a folder 1 and a bank.exp.rpt, names an experiment uses too, so
        // clearing or overwriting ahead of the refusal would show here.
        QVERIFY_THROWS_EXCEPTION(
            AppError, ClusterSubmission::prepare(QStringLiteral("bank.gps"), model, 2, 95, others));
        QCOMPARE(lines(others + QStringLiteral("/1/mine.txt")), QStringList{QStringLiteral("mine")});
        QCOMPARE(lines(others + QStringLiteral("/bank.exp.rpt")), QStringList{QStringLiteral("mine")});
        QVERIFY(!QFileInfo::exists(others + QStringLiteral("/experiment.txt")));

        // The folder doesn't exist before the call, so finding it afterwards would mean that
        // something was created before the text was known to fit the code page.
        const QString unwritable = m_dir.filePath(QStringLiteral("check mark"));
        QVERIFY_THROWS_EXCEPTION(AppError, ClusterSubmission::prepare(QStringLiteral("bank.gps"),
                                                                      model + QStringLiteral("* \u2713\n"), 2,
                                                                      95, unwritable));
        QVERIFY2(!QFileInfo::exists(unwritable), "a text code page 1251 can't hold left a folder");
    }

    // What the commands do, run as the user pastes them into a shell: each path reaches sbatch and
    // zelvar-summary whole, Slurm's % in an output file's name is doubled, the summary job waits for the
    // array job, and the summary lands in the folder.
    void commandsSubmitTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("exp");
        QTest::newRow("spaces and Cyrillic") << QStringLiteral("мой банк");
        QTest::newRow("a quote") << QStringLiteral("it's");
        QTest::newRow("a per cent sign") << QStringLiteral("100% sure");
        QTest::newRow("shell characters") << QStringLiteral("$(touch x); `y` \"z\" *");
    }
    void commandsSubmitTheFolder()
    {
        QFETCH(QString, name);
        const QString folder = m_dir.filePath(QStringLiteral("place/") + name);
        QVERIFY(QDir().mkpath(folder));
        const QString log = m_dir.filePath(QStringLiteral("calls"));
        QDir(log).removeRecursively();
        QVERIFY(QDir().mkpath(log));
        const ClusterSubmission::Installation installed = standIns(true);
        ClusterExperiment::Description d;
        d.model = QStringLiteral("bank.gps");
        d.replications = 7;
        const QString commands = ClusterSubmission::commands(installed, folder, d);

        QProcess shell;
        shell.setWorkingDirectory(m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), installed.programs + QStringLiteral(":/usr/bin:/bin"));
        env.insert(QStringLiteral("CALLS"), log);
        shell.setProcessEnvironment(env);
        // With -e a failing command ends the shell, and with -u an unset variable does, so either
        // shows in the exit code.
        shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-euc"), commands});
        QVERIFY2(shell.waitForFinished(30000), "the shell did not end");
        QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
                 qPrintable(QString::fromUtf8(shell.readAllStandardError()) + u'\n' + commands));

        // Only the --output paths double the %, as in 100%% sure. %a stays single because Slurm
        // puts the array index there, and the folder passed as the last argument keeps its plain
        // name.
        QString logs = folder;
        logs.replace(u'%', QStringLiteral("%%"));
        QCOMPARE(lines(log + QStringLiteral("/sbatch-1")),
                 (QStringList{QStringLiteral("--parsable"), QStringLiteral("--array=1-7"),
                              QStringLiteral("--output=") + logs + QStringLiteral("/%a/slurm.out"),
                              installed.jobFiles + QStringLiteral("/experiment.sbatch"), folder}));
        QCOMPARE(lines(log + QStringLiteral("/sbatch-2")),
                 (QStringList{QStringLiteral("--dependency=afterok:4711"),
                              QStringLiteral("--kill-on-invalid-dep=yes"),
                              QStringLiteral("--output=") + logs + QStringLiteral("/summary.out"),
                              installed.jobFiles + QStringLiteral("/experiment-summary.sbatch"), folder}));
        QCOMPARE(lines(log + QStringLiteral("/summary")), (QStringList{QStringLiteral("--runs"), folder}));
        QCOMPARE(lines(folder + QStringLiteral("/bank.exp.rpt")), QStringList{QStringLiteral("SUMMARY")});
        // If the shell expanded the last row's name, touch x would leave a file here, in its
        // working directory.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("x"), QStringLiteral("y")}), QStringList());
        QVERIFY2(commands.contains(folder + QStringLiteral("/bank.exp.rpt")), qPrintable(commands));
    }

    // An installation without its job files (a build run from its folder) says so before the commands.
    void missingJobFilesAreSaid()
    {
        ClusterExperiment::Description d;
        d.model = QStringLiteral("bank.gps");
        d.replications = 3;
        const auto without = standIns(false);
        const QString said = ClusterSubmission::commands(without, m_dir.filePath(QStringLiteral("e")), d);
        // The message starts with #, so a shell takes that line for a comment when the text is
        // pasted.
        QVERIFY2(said.startsWith(QStringLiteral("# Нет файлов заданий в ") + without.jobFiles),
                 qPrintable(said));
        const QString plain =
            ClusterSubmission::commands(standIns(true), m_dir.filePath(QStringLiteral("e")), d);
        QVERIFY2(!plain.contains(QStringLiteral("Нет файлов")), qPrintable(plain));
    }

private:
    // The program folder with stand-ins of sbatch (records its arguments in $CALLS/sbatch-N and answers
    // as --parsable does) and zelvar-summary; the job files beside them when installed.
    ClusterSubmission::Installation standIns(bool installed)
    {
        const QString root = m_dir.filePath(installed ? QStringLiteral("installed") : QStringLiteral("bare"));
        ClusterSubmission::Installation i{root + QStringLiteral("/bin"),
                                          root + QStringLiteral("/share/cluster")};
        // QVERIFY returns without a value when it fails, which a function that returns one can't
        // do, so the checks sit in a void lambda. A failure ends only the lambda, and standIns
        // still returns its paths.
        [&] {
            // Takes the next number from the calls already logged and writes one argument per
            // line, so a path split by the shell shows as several lines.
            QVERIFY(writeFile(i.programs + QStringLiteral("/sbatch"),
                              "#!/bin/bash\nn=$(ls \"$CALLS\" | grep -c '^sbatch')\n"
                              "printf '%s\\n' \"$@\" > \"$CALLS/sbatch-$((n + 1))\"\necho '4711;main'\n",
                              true));
            QVERIFY(writeFile(i.programs + QStringLiteral("/zelvar-summary"),
                              "#!/bin/bash\nprintf '%s\\n' \"$@\" > \"$CALLS/summary\"\necho SUMMARY\n",
                              true));
            if (installed) {
                QVERIFY(writeFile(i.jobFiles + QStringLiteral("/experiment.sbatch"), "#!/bin/bash\n"));
                QVERIFY(
                    writeFile(i.jobFiles + QStringLiteral("/experiment-summary.sbatch"), "#!/bin/bash\n"));
            }
        }();
        return i;
    }

    // The place a row of placeProblem names, set up in a folder of its own.
    QString setUpPlace(const QString &place)
    {
        if (place.startsWith(u'/'))
            return place;
        // A new number for each call keeps the rows apart, though all of them live in the one
        // m_dir.
        const QString row = m_dir.filePath(QStringLiteral("places/%1").arg(++m_places));
        const QString dir = row + u'/' + place;
        // For file/sub this is the path of file, where the plain file is written, while dir stays
        // the path below it. For file the two are the same.
        const QString first = row + u'/' + place.section(u'/', 0, 0);
        // Names that match none of the cases, such as new/er/still, are left unmade: only the
        // row's own folder exists. The lambda is there for QVERIFY, as in standIns.
        [&] {
            QVERIFY(QDir().mkpath(row));
            if (place == u"empty" || place == u"hidden" || place == u"others" || place == u"damaged")
                QVERIFY(QDir().mkpath(dir));
            if (place == u"prepared")
                ClusterExperiment::prepareText(QStringLiteral("shop.gps"), model, 3, 95, 1, dir);
            if (place == u"hidden")
                QVERIFY(writeFile(dir + QStringLiteral("/.keep"), "mine\n"));
            if (place == u"others") {
                QVERIFY(writeFile(dir + QStringLiteral("/1/mine.txt"), "mine\n"));
                QVERIFY(writeFile(dir + QStringLiteral("/bank.exp.rpt"), "mine\n"));
            }
            if (place == u"damaged")
                QVERIFY(writeFile(dir + QStringLiteral("/experiment.txt"), "model\tbank.gps\n"));
            if (place.startsWith(QStringLiteral("file")))
                QVERIFY(writeFile(first, "mine\n"));
        }();
        return dir;
    }

    QTemporaryDir m_dir;
    int m_places = 0;
};

QTEST_GUILESS_MAIN(TestClusterSubmission)
#include "tst_clustersubmission.moc"
