// A long line drawn through what its pixels need: per column the first, lowest, highest and last
// point, in time order; a short line whole.
#include "linedecimation.h"

#include <QtTest>

#include <algorithm>
#include <random>

class TestLineDecimation : public QObject
{
    Q_OBJECT

private slots:
    void shortLinesComeBackWhole_data();
    void shortLinesComeBackWhole();
    void eachColumnKeepsItsEndsAndExtremes();
};

void TestLineDecimation::shortLinesComeBackWhole_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("columns");
    QTest::newRow("none") << 0 << 10;
    QTest::newRow("four a column") << 40 << 10;
    QTest::newRow("no columns") << 1000 << 0;
}

void TestLineDecimation::shortLinesComeBackWhole()
{
    QFETCH(int, points);
    QFETCH(int, columns);
    QList<QPointF> line;
    for (int i = 0; i < points; ++i)
        line.append(QPointF(i, i % 7));
    QCOMPARE(LineDecimation::forDrawing(line, 0, points, columns), line);
}

void TestLineDecimation::eachColumnKeepsItsEndsAndExtremes()
{
    // A random walk over 0..1000 in 100,000 points, drawn over 100 columns.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> stepOf(-1, 1);
    QList<QPointF> line;
    double value = 0;
    for (int i = 0; i < 100000; ++i) {
        value += stepOf(random);
        line.append(QPointF(i / 100.0, value));
    }
    const int columns = 100;
    const QList<QPointF> drawn = LineDecimation::forDrawing(line, 0, 1000, columns);
    QVERIFY2(drawn.size() <= 4 * columns, qPrintable(QString::number(drawn.size())));
    // In time order, and only points of the line.
    for (qsizetype i = 1; i < drawn.size(); ++i)
        QVERIFY(drawn.at(i - 1).x() < drawn.at(i).x());
    for (const QPointF &p : drawn)
        QVERIFY(line.contains(p));
    // Every column keeps its first and last point, its lowest and its highest.
    for (int column = 0; column < columns; ++column) {
        QList<QPointF> all;
        QList<QPointF> kept;
        for (const QPointF &p : line)
            if (int(p.x() / 10) == column)
                all.append(p);
        for (const QPointF &p : drawn)
            if (int(p.x() / 10) == column)
                kept.append(p);
        QVERIFY(!all.isEmpty());
        const auto byValue = [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); };
        QCOMPARE(kept.first(), all.first());
        QCOMPARE(kept.last(), all.last());
        QCOMPARE(std::min_element(kept.begin(), kept.end(), byValue)->y(),
                 std::min_element(all.begin(), all.end(), byValue)->y());
        QCOMPARE(std::max_element(kept.begin(), kept.end(), byValue)->y(),
                 std::max_element(all.begin(), all.end(), byValue)->y());
    }
}

QTEST_APPLESS_MAIN(TestLineDecimation)
#include "tst_linedecimation.moc"
