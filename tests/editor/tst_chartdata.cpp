/*
 * Checks the figures behind the charts before anything is drawn: what a results file turns into,
 * how a value axis is divided, which labels show, how a caption wraps and where a value falls
 * among the classes of a histogram. A slot whose name ends in _data fills a table, and Qt Test
 * runs the slot of the same name once per row. Positions are counted in classes, with 0 at the
 * middle of the first class and 0.5 at its upper edge. The functions take plain numbers and texts,
 * so these rules can be tested without a window.
 */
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
        // The maximum is 100 though the longest bar is 75, so it is not simply the largest value.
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

    // Round ticks from 0 with room above the largest value; counts tick in whole steps.
    void scale_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        QTest::newRow("large counts") << 152895.0 << true << 200000.0 << 50000.0 << 0;
        // The largest value 3 already sits on a tick of step 1, so the top moves one step up to 4
        // to leave room.
        QTest::newRow("small counts") << 3.0 << true << 4.0 << 1.0 << 0;
        QTest::newRow("utilisation") << 0.87 << false << 1.0 << 0.2 << 1;
        QTest::newRow("times") << 28.8 << false << 40.0 << 10.0 << 0;
        QTest::newRow("tiny") << 0.0123 << false << 0.015 << 0.005 << 3;
        // With nothing to show the axis still runs from 0 to 1, so the step does not become zero.
        QTest::newRow("nothing") << 0.0 << true << 1.0 << 1.0 << 0;
    }

    void scale()
    {
        QFETCH(double, largest);
        QFETCH(bool, whole);
        QFETCH(double, top);
        QFETCH(double, step);
        QFETCH(int, decimals);
        const ChartData::Scale s = ChartData::scale(largest, whole);
        QCOMPARE(s.top, top);
        QCOMPARE(s.step, step);
        QCOMPARE(s.decimals, decimals);
    }

    void labelsThatFit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("extent");
        QTest::addColumn<int>("every");
        QTest::newRow("room for all") << 4 << 400.0 << 60.0 << 1;
        QTest::newRow("exactly") << 9 << 100.0 << 10.0 << 1;
        // Each of the 50 labels has 500 / 50 = 10 of width and needs 15, so every second one
        // shows, with 20 to itself.
        QTest::newRow("every other") << 50 << 500.0 << 15.0 << 2;
        QTest::newRow("every fifth") << 100 << 300.0 << 14.0 << 5;
        // A width of 0, as before the first layout, gives 1 instead of a thinning worked out from
        // no room.
        QTest::newRow("no width yet") << 10 << 0.0 << 10.0 << 1;
    }

    void labelsThatFit()
    {
        QFETCH(int, count);
        QFETCH(double, width);
        QFETCH(double, extent);
        QFETCH(int, every);
        QCOMPARE(ChartData::labelEvery(count, width, extent), every);
    }

    void captionLinesFit()
    {
        const QStringList parts{"Среднее 152895.6", "стандартное отклонение 38223.1", "входов 50000"};
        auto width = [](const QString &line) { return double(line.size()); };
        QCOMPARE(ChartData::fitLines(parts, 1000, width), parts.join(QStringLiteral(", ")));
        // The first two parts make 16 + 2 + 30 = 48 characters and fit in 50; the third would
        // bring the line to 62.
        QCOMPARE(ChartData::fitLines(parts, 50, width),
                 QStringLiteral("Среднее 152895.6, стандартное отклонение 38223.1\nвходов 50000"));
        // No part fits in 10, yet none is split: each takes a line of its own.
        QCOMPARE(ChartData::fitLines(parts, 10, width), parts.join(u'\n'));
    }

    void classPosition_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("position");
        QTest::newRow("upper bound of the open first class") << 10.0 << 0.5;
        QTest::newRow("inside the first class") << 5.0 << 0.0;
        QTest::newRow("below everything") << -100.0 << -0.5;
        // Class 20 – 30 has index 2 and starts at 1.5; 22.5 is a quarter into it, so 1.5 + 0.25.
        QTest::newRow("quarter into a class") << 22.5 << 1.75;
        // Values far outside are held at the outer edge of the end class: index 3 plus 0.5 here,
        // -0.5 at the other end.
        QTest::newRow("far above the last class") << 1000.0 << 3.5;
    }

    void classPosition()
    {
        QFETCH(double, value);
        QFETCH(double, position);
        ResultsFile::Table table;
        // An empty bound leaves the class open on that side, as in the first and the last one.
        table.ranges = {{QString(), QStringLiteral("10"), 1},
                        {QStringLiteral("10"), QStringLiteral("20"), 1},
                        {QStringLiteral("20"), QStringLiteral("30"), 1},
                        {QStringLiteral("30"), QString(), 1}};
        QCOMPARE(ChartData::classPosition(table, value), position);
    }
};

QTEST_MAIN(TestChartData)
#include "tst_chartdata.moc"
