#include "apperror.h"
#include "chartdata.h"
#include "resultsfile.h"

#include <QTest>

class TestChartData : public QObject
{
    Q_OBJECT

private slots:
    void readsFixture()
    {
        const QString path = QFINDTESTDATA("fixtures/two_reports.gps");
        QVERIFY(!path.isEmpty());
        const ResultsFile::Run run = ResultsFile::read(path);
        QCOMPARE(run.model, QStringLiteral("$bank.gps"));
        QVERIFY(run.complete);
        QCOMPARE(run.errors, QStringList{QStringLiteral("Строка 12: деление на ноль")});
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

    // The charts of the fixture, figure by figure.
    void buildsSections()
    {
        const QList<ChartData::Section> sections =
            ChartData::sections(ResultsFile::read(QFINDTESTDATA("fixtures/two_reports.gps")));
        QCOMPARE(sections.size(), 2);
        const ChartData::Section &first = sections.at(0);
        QCOMPARE(first.title, QStringLiteral("Отчёт 1"));
        QCOMPARE(first.histograms.size(), 1);
        const ChartData::Histogram &h = first.histograms.at(0);
        QCOMPARE(h.title, QStringLiteral("Таблица TIMES"));
        QCOMPARE(h.classes, (QStringList{QStringLiteral("≤ 10"), QStringLiteral("10 – 20"),
                                         QStringLiteral("20 – 30"), QStringLiteral("> 30")}));
        QCOMPARE(h.frequencies, (QList<double>{2, 5, 8, 5}));
        // Mean 25 is the middle of class 20 – 30; 15 and 35 the middles of its neighbours.
        QCOMPARE(h.meanAt, 2.0);
        QCOMPARE(h.lowAt, 1.0);
        QCOMPARE(h.highAt, 3.0);
        QVERIFY(h.caption.contains(QStringLiteral("25.000")));
        QVERIFY(h.caption.contains(QStringLiteral("10.000")));

        QCOMPARE(first.bars.size(), 4);
        QCOMPARE(first.bars.at(0).names, (QStringList{QStringLiteral("CLERK"), QStringLiteral("BOSS")}));
        QCOMPARE(first.bars.at(0).values, (QList<double>{75, 12.5}));
        QCOMPARE(first.bars.at(0).maximum, 100.0);
        QCOMPARE(first.bars.at(1).values, QList<double>{60});
        QCOMPARE(first.bars.at(2).values, QList<double>{1.5});
        QCOMPARE(first.bars.at(3).values, QList<double>{28.8});

        const ChartData::Section &second = sections.at(1);
        QCOMPARE(second.title, QStringLiteral("Отчёт 2"));
        QVERIFY(second.histograms.isEmpty());
        QCOMPARE(second.bars.size(), 2);
        QCOMPARE(second.bars.at(0).values, QList<double>{2.25});
        QCOMPARE(second.bars.at(1).values, QList<double>{36});
    }

    void classPosition_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("position");
        QTest::newRow("upper bound of the open first class") << 10.0 << 0.5;
        QTest::newRow("inside the first class") << 5.0 << 0.0;
        QTest::newRow("below everything") << -100.0 << -0.5;
        QTest::newRow("quarter into a class") << 22.5 << 1.75;
        QTest::newRow("far above the last class") << 1000.0 << 3.5;
    }

    void classPosition()
    {
        QFETCH(double, value);
        QFETCH(double, position);
        ResultsFile::Table table;
        table.ranges = {{QString(), QStringLiteral("10"), 1},
                        {QStringLiteral("10"), QStringLiteral("20"), 1},
                        {QStringLiteral("20"), QStringLiteral("30"), 1},
                        {QStringLiteral("30"), QString(), 1}};
        QCOMPARE(ChartData::classPosition(table, value), position);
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
        QTest::newRow("count beyond the integers")
            << QStringLiteral("ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nFACILITY\tX\t1e300\t0.5\t1\n")
            << QStringLiteral("строка 3");
        QTest::newRow("count not a number")
            << QStringLiteral("ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nQUEUE\tQ\t1\t0\tnan\t0\t0\t0\n")
            << QStringLiteral("строка 3");
        QTest::newRow("missing field") << QStringLiteral("ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nTABLE\tT\t1\n")
                                       << QStringLiteral("строка 3");
        QTest::newRow("range of another table")
            << QStringLiteral(
                   "ZELVAR-GPSS-RESULTS\t1\nREPORT\t1\nTABLE\tT\t1\t1\t0\t1\nRANGE\tU\t\t\t1\t100\n")
            << QStringLiteral("строка 4");
    }

    void refusesBadFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ResultsFile::parse(text);
            QFAIL("no error");
        } catch (const AppError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // A file cut short still gives the reports it holds; CR LF lines read as well.
    void cutShortAndCrLf()
    {
        const ResultsFile::Run run = ResultsFile::parse(QStringLiteral(
            "ZELVAR-GPSS-RESULTS\t1\r\nMODEL\tm.gps\r\nREPORT\t1\r\nQUEUE\tQ\t1\t0\t2\t0\t0.5\t3\t3\t0\r\n"));
        QVERIFY(!run.complete);
        QCOMPARE(run.model, QStringLiteral("m.gps"));
        QCOMPARE(run.reports.size(), 1);
        QCOMPARE(run.reports.at(0).queues.at(0).averageTime, 3.0);
    }

    void missingFile()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, ResultsFile::read(QStringLiteral("/nonexistent/report.gps")));
    }
};

QTEST_MAIN(TestChartData)
#include "tst_chartdata.moc"
