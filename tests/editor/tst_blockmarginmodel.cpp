// What the margin beside a model's text shows on each line, and how wide its count columns are.
#include "blockmarginmodel.h"

#include <QtTest>

namespace {

// Blocks on lines 2, 3 and 5 of a model; line 4 is a comment.
const QList<ModelSession::BlockCount> threeBlocks = {{2, 0, 4}, {3, 1, 3}, {5, 0, 2}};

} // namespace

// Each slot builds its own model, so nothing carries over from one test to the next, and Qt Test
// may run any of them alone.
class TestBlockMarginModel : public QObject
{
    Q_OBJECT

private slots:
    void linesShowTheirBlocksMarks_data();
    void linesShowTheirBlocksMarks();
    void shownWhileCountsOrStopPoints();
    void columnsWidenAndNeverNarrowDuringARun();
    void toolTipExplainsTheLine();
};

void TestBlockMarginModel::linesShowTheirBlocksMarks_data()
{
    // The columns after "line" mirror the fields of BlockMarginModel::Line. The counts are
    // compared as the text shown, so "0" (a block nobody is in) stays distinct from "" (no block
    // at all).
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("block");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<bool>("stopPoint");
    QTest::addColumn<bool>("active");
    QTest::newRow("before the first block") << 1 << false << ""
                                            << "" << false << false;
    // From {2, 0, 4}: the second number is the current count, "0", and the third the entries, "4".
    QTest::newRow("block") << 2 << true << "0"
                           << "4" << false << false;
    QTest::newRow("active block") << 3 << true << "1"
                                  << "3" << false << true;
    QTest::newRow("stop point without a block") << 4 << false << ""
                                                << "" << true << false;
    QTest::newRow("block with a stop point") << 5 << true << "0"
                                             << "2" << true << false;
    QTest::newRow("past the model") << 9 << false << ""
                                    << "" << false << false;
}

void TestBlockMarginModel::linesShowTheirBlocksMarks()
{
    QFETCH(int, line);
    BlockMarginModel model;
    model.setCounts(threeBlocks);
    model.setStopPoints({4, 5});
    // The marks are set for all rows alike: stop points on 4 and 5, the active line on 3. Each row
    // then looks at one line.
    model.setActiveLine(3);
    const BlockMarginModel::Line shown = model.line(line);
    QTEST(shown.block, "block");
    QTEST(shown.current, "current");
    QTEST(shown.entries, "entries");
    QTEST(shown.stopPoint, "stopPoint");
    QTEST(shown.active, "active");
}

void TestBlockMarginModel::shownWhileCountsOrStopPoints()
{
    BlockMarginModel model;
    QVERIFY(!model.isShown());
    model.setStopPoints({4});
    QVERIFY(model.isShown());
    // Stop points alone show the margin but reserve no count columns, hence a width of 0 and not
    // minimumDigits.
    QVERIFY(!model.hasCounts());
    QCOMPARE(model.currentDigits(), 0);
    model.setStopPoints({});
    QVERIFY(!model.isShown());
    // A run that has not said anything yet still shows its columns.
    model.setCounts({});
    // An empty list of counts still means a run is on; only clearCounts() ends that state.
    QVERIFY(model.isShown());
    model.setCounts(threeBlocks);
    model.setActiveLine(3);
    model.clearCounts();
    QVERIFY(!model.isShown());
    QVERIFY(!model.line(2).block);
    // clearCounts() takes the active mark away too, though it was set by a separate call.
    QVERIFY(!model.line(3).active);
}

void TestBlockMarginModel::columnsWidenAndNeverNarrowDuringARun()
{
    BlockMarginModel model;
    model.setCounts(threeBlocks);
    QCOMPARE(model.currentDigits(), BlockMarginModel::minimumDigits);
    QCOMPARE(model.entriesDigits(), BlockMarginModel::minimumDigits);
    // 123 needs three digits and 98765 five; each column widens by itself.
    model.setCounts({{2, 123, 98765}});
    QCOMPARE(model.currentDigits(), 3);
    QCOMPARE(model.entriesDigits(), 5);
    // Counts that fall again (a CLEAR) keep the columns, so the text beside them does not jump.
    model.setCounts({{2, 0, 7}});
    QCOMPARE(model.currentDigits(), 3);
    QCOMPARE(model.entriesDigits(), 5);
    QCOMPARE(model.line(2).entries, QStringLiteral("7"));
    // The next run starts narrow again.
    model.clearCounts();
    // The same count of 7 that kept five digits above now gets the minimum, because clearCounts()
    // forgot the widths.
    model.setCounts({{2, 0, 7}});
    QCOMPARE(model.entriesDigits(), BlockMarginModel::minimumDigits);
}

void TestBlockMarginModel::toolTipExplainsTheLine()
{
    BlockMarginModel model;
    model.setCounts(threeBlocks);
    model.setStopPoints({3});
    model.setActiveLine(3);
    QCOMPARE(model.toolTip(3), QStringLiteral("Транзактов в блоке: 1, входов в блок: 3\n"
                                              "Здесь активный транзакт\nТочка остановки"));
    QCOMPARE(model.toolTip(1), QString());
}

QTEST_GUILESS_MAIN(TestBlockMarginModel)
#include "tst_blockmarginmodel.moc"
