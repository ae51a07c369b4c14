#include "chartdata.h"
#include "resultsfile.h"

#include <QTest>

class TestChartData : public QObject
{
    Q_OBJECT

private slots:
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
};

QTEST_MAIN(TestChartData)
#include "tst_chartdata.moc"
