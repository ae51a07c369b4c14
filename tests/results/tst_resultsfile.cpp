// The reader of the simulator's results file, on written text: what it reads, what it refuses and why.
#include "resultsfile.h"

#include <QTest>

// Checks the reader of results files on small inputs: a stored file with two reports, texts that
// each break the format in one way, a text that ends too soon and a path with no file. A refusal
// is judged by the problem code and by a part of the message, which for a damaged record is the
// number of its line.
class TestResultsFile : public QObject
{
    Q_OBJECT

private slots:
    void readsFixture()
    {
        const QString path = QFINDTESTDATA("../editor/fixtures/two_reports.gps");
        QVERIFY(!path.isEmpty());
        const ResultsFile::Run run = ResultsFile::read(path);
        QCOMPARE(run.model, QStringLiteral("$bank.gps"));
        QVERIFY(run.complete);
        QCOMPARE(run.problem, ResultsFile::Problem::None);
        QCOMPARE(run.errors.size(), 1);
        // Error::text() puts the line number in front of the message, and the expected text covers
        // both.
        QCOMPARE(run.errors.at(0).text(), QStringLiteral("Строка 12: деление на ноль"));
        QCOMPARE(run.reports.size(), 2);
        const ResultsFile::Report &first = run.reports.at(0);
        QCOMPARE(first.ordinal, 1);
        QCOMPARE(first.facilities.size(), 2);
        QCOMPARE(first.facilities.at(0).name, QStringLiteral("CLERK"));
        QCOMPARE(first.facilities.at(0).utilisation, 0.75);
        QCOMPARE(first.facilities.at(0).entries, 24);
        QCOMPARE(first.storages.at(0).utilisation, 0.6);
        QCOMPARE(first.storages.at(0).capacity, 3);
        QCOMPARE(first.queues.at(0).averageContents, 1.5);
        QCOMPARE(first.queues.at(0).averageTime, 28.8);
        QCOMPARE(first.queues.at(0).entries, 25);
        QCOMPARE(first.tables.size(), 1);
        QCOMPARE(first.tables.at(0).mean, 25.0);
        QCOMPARE(first.tables.at(0).deviation, 10.0);
        QCOMPARE(first.tables.at(0).entries, 20);
        QCOMPARE(first.tables.at(0).ranges.size(), 4);
        QCOMPARE(run.reports.at(1).queues.at(0).averageTime, 36.0);
        QVERIFY(run.reports.at(1).tables.isEmpty());
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a results file")
            << QStringLiteral("hello\n") << QStringLiteral("не файл результатов");
        QTest::newRow("unknown version")
            << QStringLiteral("ZELVAR-GPSS-RESULTS\t2\nEND\t0\n") << QStringLiteral("версии 2");
        QTest::newRow("bad number") << QStringLiteral(
                                           "ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nFACILITY\tX\t3\tabc\t1\n")
                                    << QStringLiteral("строка 3");
        // 1e300 reads well as a real number, but entries is a whole count and can't hold it.
        QTest::newRow("count beyond the integers")
            << QStringLiteral("ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nFACILITY\tX\t1e300\t0.5\t1\n")
            << QStringLiteral("строка 3");
        // nan can pass for a real number too; here it stands in the place of the queue's entries.
        QTest::newRow("count not a number")
            << QStringLiteral("ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nQUEUE\tQ\t1\t0\tnan\t0\t0\t0\n")
            << QStringLiteral("строка 3");
        QTest::newRow("missing field") << QStringLiteral("ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nTABLE\tT\t1\n")
                                       << QStringLiteral("строка 3");
        // The range names table U while the table before it is T, so only the link is wrong. The
        // line reported is that of the range, 4, and not the table's 3.
        QTest::newRow("range of another table")
            << QStringLiteral(
                   "ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nTABLE\tT\t1\t1\t0\t1\nRANGE\tU\t\t\t1\t100\n")
            << QStringLiteral("строка 4");
    }

    void refusesBadFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const ResultsFile::Run run = ResultsFile::parse(text);
        // Either kind of refusal will do here; the message decides whether it was the expected
        // one.
        QVERIFY(run.problem == ResultsFile::Problem::NotResults ||
                run.problem == ResultsFile::Problem::Damaged);
        QVERIFY2(run.problemText.contains(message), qPrintable(run.problemText));
    }

    // A file cut short still gives the reports it holds; CR LF lines read as well.
    void cutShortAndCrLf()
    {
        // The text has neither ENDREPORT nor END. The open report must still be kept, and complete
        // must be false so that a caller can tell the run was cut short. The CR must not stay on
        // the last field of a line, where it would spoil the model's name and the closing 0 of the
        // queue.
        const ResultsFile::Run run = ResultsFile::parse(QStringLiteral(
            "ZELVAR-GPSS-RESULTS\t1\r\nMODEL\tm.gps\r\nREPORT\t1\r\nQUEUE\tQ\t1\t0\t2\t0\t0.5\t3\t3\t0\r\n"));
        QVERIFY(!run.complete);
        QCOMPARE(run.model, QStringLiteral("m.gps"));
        QCOMPARE(run.reports.size(), 1);
        QCOMPARE(run.reports.at(0).queues.at(0).averageTime, 3.0);
    }

    void missingFile()
    {
        const ResultsFile::Run run = ResultsFile::read(QStringLiteral("/nonexistent/report.gps"));
        QCOMPARE(run.problem, ResultsFile::Problem::Missing);
        QVERIFY2(run.problemText.contains(QStringLiteral("/nonexistent/report.gps")),
                 qPrintable(run.problemText));
    }
};

QTEST_GUILESS_MAIN(TestResultsFile)
#include "tst_resultsfile.moc"
