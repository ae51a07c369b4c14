// zelvar-summary, the installed command-line tool, run as a process on results files.
#include "cp1251.h"
#include "replicationseeds.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The opening lines shared by the results files of these tests. The model is named with a leading
// $, as the prepared copies are; summaries show the name without it.
const QByteArray head = "ZELVAR-GPSS-RESULTS\t1\nMODEL\t$bank.gps\n";

// Files made here differ only in the text of util, so the expected mean and spread follow from the
// values passed in.
QByteArray goodResults(const char *util)
{
    return head + "REPORT\t1\nCLOCK\t0\t1000\t5\t1\t0\t0\nFACILITY\tKASSA\t10\t" + util +
           "\t8.000000\t1\t\t0\t0\t0\t0\nENDREPORT\nEND\t0.01\n";
}

// A status of -1 means that the tool didn't end normally. No test expects it, so a crash or a hang
// fails the comparison of the status.
struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run summary(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZELVAR_SUMMARY), arguments);
    Run run;
    // This is also false when the program could not be started. A tool still running after 30
    // seconds is killed when process is destroyed on return.
    if (!process.waitForFinished(30000))
        return run;
    // After a crash the exit code has no meaning, so it is replaced by -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// The tests share one temporary folder and the files that initTestCase puts there. Tests that
// prepare or refuse a folder use subfolders of their own, so they don't depend on each other's
// results.
class TestSummaryTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(QStringLiteral(ZELVAR_SUMMARY)).isExecutable(),
                 "zelvar-summary is missing from the build: " ZELVAR_SUMMARY);
        QVERIFY(m_dir.isValid());
        // Of the results 1 to 4, 1 and 3 are good, 2 reports an error, and 4 is left out on
        // purpose to be the missing file.
        write(QStringLiteral("1/report.gps"), goodResults("0.700000"));
        write(QStringLiteral("2/report.gps"), head + "ERROR\t4\tнет метки ОКНО\nEND\t0\n");
        write(QStringLiteral("3/report.gps"), goodResults("0.900000"));
        // Written with CR LF, while model() has the same text with plain line feeds. The two must
        // be changed together, since expected copies are computed from model().
        write(QStringLiteral("bank.gps"), "GENERATE 10\r\nTERMINATE 1\r\nSTART 5\r\n");
    }

    void summaryOfResultsFiles()
    {
        // Replications are numbered by their place among the arguments. Two unusable files out of
        // four don't make the call fail: the status stays 0 and the text names them.
        const Run run = summary({QStringLiteral("-c"), QStringLiteral("99"), path("1/report.gps"),
                                 path("2/report.gps"), path("3/report.gps"), path("4/report.gps")});
        QCOMPARE(run.status, 0);
        const QString text = Cp1251::decode(run.out);
        QVERIFY2(text.startsWith(QStringLiteral(" ЭКСПЕРИМЕНТ: bank.gps\r\n")), qPrintable(text));
        // Equal counts mean that no line feed stands without a carriage return before it.
        QCOMPARE(run.out.count("\r\n"), run.out.count('\n'));
        QVERIFY2(text.contains(QStringLiteral("Прогонов: 4, использовано в расчёте: 2.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("99 %")), qPrintable(text));
        QVERIFY2(text.contains(
                     QStringLiteral("Прогон 2 (%1): Строка 4: нет метки ОКНО").arg(path("2/report.gps"))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Прогон 4 (%1): нет файла").arg(path("4/report.gps"))),
                 qPrintable(text));
        // t(0.995; 1) * 0.141421 / sqrt(2) = 63.656741 * 0.1
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(
                     "FACILITY KASSA UTIL\\. +0\\.800000 +6\\.365674 +0\\.700000 +0\\.900000"))),
                 qPrintable(text));
    }

    void seedBaseOfResultsFiles()
    {
        const Run run = summary({QStringLiteral("--base"), QStringLiteral("7"), path("1/report.gps")});
        QCOMPARE(run.status, 0);
        const QString text = Cp1251::decode(run.out);
        // The space after 7 keeps a longer number such as 70 from matching.
        QVERIFY2(text.contains(QStringLiteral("Зёрна: ")) && text.contains(QStringLiteral("базы 7 ")),
                 qPrintable(text));
    }

    void errorsOfTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // Status 2 stands for a command line that can't be accepted, 1 for an accepted one whose
        // work failed.
        QTest::newRow("nothing") << QStringList() << 2;
        QTest::newRow("level 80") << QStringList{QStringLiteral("-c"), QStringLiteral("80"),
                                                 path("1/report.gps")}
                                  << 2;
        QTest::newRow("unknown option") << QStringList{QStringLiteral("-x"), path("1/report.gps")} << 2;
        // Both files are unusable, so there is nothing to average. With at least two good ones, as
        // in summaryOfResultsFiles, the same failures give status 0.
        QTest::newRow("only failures") << QStringList{path("2/report.gps"), path("4/report.gps")} << 1;
        QTest::newRow("model without a file")
            << QStringList{QStringLiteral("--model"), QStringLiteral("2")} << 2;
    }
    void errorsOfTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(summary(arguments).status, status);
    }

    void modelOfOneReplication()
    {
        const Run run = summary({QStringLiteral("--model"), QStringLiteral("3"), path("bank.gps")});
        QCOMPARE(run.status, 0);
        // The expected text comes from ReplicationSeeds itself, so the tool must give exactly the
        // model the library makes. No base is passed to the tool, hence the default one.
        const QString expected =
            ReplicationSeeds::replicationModel(QStringLiteral("GENERATE 10\nTERMINATE 1\nSTART 5\n"),
                                               ReplicationSeeds::defaultBase, 3)
                .text;
        // replace changes the string it is called on, so it works on a copy of the constant.
        QCOMPARE(QString::fromLatin1(run.out), QString(expected).replace(u'\n', QStringLiteral("\r\n")));
    }

    // --prepare: one folder per replication with its copy, what was prepared, and nothing left from before.
    void prepareWritesTheReplications()
    {
        // Seven replications are prepared first and two afterwards in the same folder, so the
        // folders 3 to 7 and the old summary are leftovers that have to go.
        prepare(QStringLiteral("old"), 7);
        write(QStringLiteral("old/7/report.gps"), goodResults("0.500000"));
        write(QStringLiteral("old/bank.exp.rpt"), "old summary");
        const Run run = summary({QStringLiteral("--prepare"), QStringLiteral("2"), QStringLiteral("-c"),
                                 QStringLiteral("90"), path("bank.gps"), path("old")});
        QVERIFY2(run.status == 0, run.err.constData());
        QVERIFY2(!QFileInfo::exists(path("old/7")), "a replication folder of before is left");
        QVERIFY2(!QFileInfo::exists(path("old/bank.exp.rpt")), "a summary of before is left");
        // Folder 3 held no results, unlike 7; it must go as well.
        QVERIFY(!QFileInfo::exists(path("old/3")));
        for (int k : {1, 2}) {
            QFile copy(path(QStringLiteral("old/%1/$bank.gps").arg(k)));
            QVERIFY(copy.open(QIODevice::ReadOnly));
            // The copies are compared whole, including the seeds and the CR LF line ends.
            QCOMPARE(QString::fromLatin1(copy.readAll()), crlf(replicationModel(k)));
        }
        QFile description(path("old/experiment.txt"));
        QVERIFY(description.open(QIODevice::ReadOnly));
        const QByteArray text = description.readAll();
        // The fields are a name, a tab and a value. The base is written even though none was
        // given, so that a later summary can rebuild the copies; of the hash only its presence is
        // checked.
        QVERIFY2(text.contains("model\tbank.gps\r\n") && text.contains("replications\t2\r\n") &&
                     text.contains("confidence\t90\r\n") && text.contains("base\t20261216\r\n") &&
                     text.contains("hash\t"),
                 text.constData());
    }

    // A folder that is not a prepared experiment loses nothing: numbered folders of the user's own stay.
    void prepareRefusesAForeignFolder()
    {
        // The folder name is a number, so it could be taken for an old replication. What tells the
        // two apart is that home has no experiment.txt.
        write(QStringLiteral("home/2023/notes.txt"), "mine");
        write(QStringLiteral("home/bank.exp.rpt"), "mine too");
        const Run run =
            summary({QStringLiteral("--prepare"), QStringLiteral("2"), path("bank.gps"), path("home")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("not a prepared experiment"), run.err.constData());
        QVERIFY(QFileInfo::exists(path("home/2023/notes.txt")));
        QVERIFY(QFileInfo::exists(path("home/bank.exp.rpt")));
        // The refusal comes before anything is written, so not even the first replication folder
        // appears.
        QVERIFY(!QFileInfo::exists(path("home/1")));
    }

    // --runs: exactly the prepared replications in order, with the seeds line, the user's own error
    // lines, and each missing one named.
    void summaryOfPreparedRuns()
    {
        // Four replications are prepared, but results are written for 1, 2, 3 and 5. Number 4 must
        // be reported as missing, and 5 must be ignored.
        prepare(QStringLiteral("runs"), 4);
        write(QStringLiteral("runs/1/report.gps"), goodResults("0.700000"));
        // The copy's line 4 is the model's line 3: the seeds stand on line 3, before START.
        write(QStringLiteral("runs/2/report.gps"), head + "ERROR\t4\tнет метки ОКНО\nEND\t0\n");
        write(QStringLiteral("runs/3/report.gps"), goodResults("0.900000"));
        write(QStringLiteral("runs/5/report.gps"), goodResults("0.100000")); // not prepared: not counted
        const Run run = summary({QStringLiteral("--runs"), path("runs")});
        QVERIFY2(run.status == 0, run.err.constData());
        const QString text = Cp1251::decode(run.out);
        QVERIFY2(text.startsWith(QStringLiteral(" ЭКСПЕРИМЕНТ: bank.gps\r\n")), qPrintable(text));
        // The count 4 comes from the preparation, not from the folders found.
        QVERIFY2(text.contains(QStringLiteral("Прогонов: 4, использовано в расчёте: 2.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Зёрна: ")), qPrintable(text));
        // The line number is moved back from the copy to the user's model, 4 to 3. The path is
        // left out here, unlike in the summary of files named one by one.
        QVERIFY2(text.contains(QStringLiteral("Прогон 2: Строка 3: нет метки ОКНО")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Прогон 4: нет файла")), qPrintable(text));
        // No level was given, and the half-width is that of 95 percent: 12.7062 * 0.1 = 1.27062.
        // Had run 5 been counted, the smallest value would be 0.1 and the mean 0.566667.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral(
                     "FACILITY KASSA UTIL\\. +0\\.800000 +1\\.270620 +0\\.700000 +0\\.900000"))),
                 qPrintable(text));
    }

    // A folder whose replications ran something else than experiment.txt says is refused, not averaged.
    void foreignFolderIsRefused_data()
    {
        QTest::addColumn<QByteArray>("copy");    // replaces replication 1's copy when not empty
        QTest::addColumn<QByteArray>("results"); // replication 1's report.gps
        const QByteArray good = goodResults("0.700000");
        // The seeds are right and only START differs, so the comparison has to cover the text of
        // the model too.
        QTest::newRow("another model")
            << crlf(replicationModel(1).replace(QStringLiteral("START 5"), QStringLiteral("START 6")))
                   .toLatin1()
            << good;
        // The model is the same, but its seeds come from base 7 and not from the default base that
        // prepare recorded.
        QTest::newRow("another seed base")
            << crlf(ReplicationSeeds::replicationModel(model(), 7, 1).text).toLatin1() << good;
        // The copy is left as prepared; only the model name in the results gives the mismatch
        // away.
        QTest::newRow("another model's results")
            << QByteArray() << QByteArray(good).replace("$bank.gps", "$shop.gps");
    }
    void foreignFolderIsRefused()
    {
        QFETCH(QByteArray, copy);
        QFETCH(QByteArray, results);
        // Each row prepares the same folder again, which also removes the changed copy of the row
        // before.
        prepare(QStringLiteral("foreign"), 2);
        if (!copy.isEmpty())
            write(QStringLiteral("foreign/1/$bank.gps"), copy);
        // Both replications get results, so a missing file can't be the reason for the refusal. In
        // the rows with a changed copy, one wrong replication is enough to refuse the whole
        // folder.
        write(QStringLiteral("foreign/1/report.gps"), results);
        write(QStringLiteral("foreign/2/report.gps"), results);
        const Run run = summary({QStringLiteral("--runs"), path("foreign")});
        QCOMPARE(run.status, 1);
        // The output must be empty, so that no partial summary can be mistaken for a result.
        QVERIFY2(run.out.isEmpty(), run.out.constData());
        QVERIFY2(run.err.contains("is not the experiment"), run.err.constData());
    }

    void errorsOfTheClusterForms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        // An empty name gives the shared test folder itself, which has numbered folders but no
        // experiment.txt.
        QTest::newRow("runs of an unprepared folder") << QStringList{QStringLiteral("--runs"), path("")} << 1;
        // The base belongs to the prepared experiment and can't be chosen again. The folder is
        // unprepared too, yet the status is 2: the command line is judged first.
        QTest::newRow("runs with another base")
            << QStringList{QStringLiteral("--runs"), QStringLiteral("--base"), QStringLiteral("7"), path("")}
            << 2;
        QTest::newRow("prepare without a folder")
            << QStringList{QStringLiteral("--prepare"), QStringLiteral("2"), path("bank.gps")} << 2;
        QTest::newRow("prepare of no replications")
            << QStringList{QStringLiteral("--prepare"), QStringLiteral("0"), path("bank.gps"), path("z")}
            << 2;
        // The arguments are in order and the model just can't be read, so this is 1, while zero
        // replications above is 2.
        QTest::newRow("prepare of a missing model")
            << QStringList{QStringLiteral("--prepare"), QStringLiteral("2"), path("none.gps"), path("z")}
            << 1;
    }
    void errorsOfTheClusterForms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QCOMPARE(summary(arguments).status, status);
    }

private:
    static QString model() { return QStringLiteral("GENERATE 10\nTERMINATE 1\nSTART 5\n"); }
    // Uses the default base because prepare passes none to the tool; the copies would not match
    // otherwise.
    static QString replicationModel(int k)
    {
        return ReplicationSeeds::replicationModel(model(), ReplicationSeeds::defaultBase, k).text;
    }
    // The text is taken by value because replace edits it in place. It must have plain line feeds,
    // or the carriage returns would be doubled.
    static QString crlf(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }
    void prepare(const QString &folder, int replications)
    {
        const Run run = summary(
            {QStringLiteral("--prepare"), QString::number(replications), path("bank.gps"), path(folder)});
        QVERIFY2(run.status == 0, run.err.constData());
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Creates the folders on the way and replaces a file that is already there. The file is closed
    // on return, so the bytes are on hand before the tool is started.
    void write(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Lives as long as the test object and takes its folder with it, so files written by one test
    // stay there for the following ones.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSummaryTool)
#include "tst_summarytool.moc"
