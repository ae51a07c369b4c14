// What a watched run's windows say of where it stands.
#include "stopdescription.h"

#include <QtTest>

class TestStopDescription : public QObject
{
    Q_OBJECT

private slots:
    void saysWhereAndWhyTheRunStands_data();
    void saysWhereAndWhyTheRunStands();
};

// The rows with a line of 0, an unknown reason or two flags set at once fix which part of the text
// is left out or wins.
void TestStopDescription::saysWhereAndWhyTheRunStands_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("clock");
    QTest::addColumn<QString>("text");
    QTest::newRow("stop point") << true << false << "stop" << 9 << 1234.0
                                << "Остановлено: точка остановки, строка 9, время 1234";
    QTest::newRow("start") << true << false << "start" << 1 << 0.0
                           << "Остановлено: начало моделирования, строка 1, время 0";
    QTest::newRow("step") << true << false << "step" << 4 << 10.0 << "Остановлено: шаг, строка 4, время 10";
    // The fraction of the clock is kept as it is, while whole values such as 1234.0 are written
    // without a decimal point.
    QTest::newRow("pause, a clock with a fraction")
        << true << false << "pause" << 12 << 17.25 << "Остановлено: пауза, строка 12, время 17.25";
    // A reason without a translation is put into the text unchanged, so the user still sees why
    // the run stands.
    QTest::newRow("a reason of a later simulator")
        << true << false << "watch" << 3 << 5.0 << "Остановлено: watch, строка 3, время 5";
    QTest::newRow("no line") << true << false << "step" << 0 << 5.0 << "Остановлено: шаг, время 5";
    QTest::newRow("running") << false << false << "" << 0 << 250.0 << "Идёт моделирование, время 250";
    QTest::newRow("over") << false << true << "" << 0 << 370.0 << "Моделирование окончено, время 370";
    // The finished flag is looked at before the pause, so the reason and line still held in the
    // view do not show.
    QTest::newRow("over beats a stop")
        << true << true << "step" << 4 << 370.0 << "Моделирование окончено, время 370";
}

void TestStopDescription::saysWhereAndWhyTheRunStands()
{
    QFETCH(bool, paused);
    QFETCH(bool, finished);
    QFETCH(QString, reason);
    QFETCH(int, line);
    QFETCH(double, clock);
    QFETCH(QString, text);
    // Only these four members matter to the text. The end of the run is passed beside the view as
    // its own argument.
    ModelSession::View view;
    view.paused = paused;
    view.stopReason = reason;
    view.activeLine = line;
    view.clock = clock;
    QCOMPARE(StopDescription::text(view, finished), text);
}

QTEST_MAIN(TestStopDescription)
#include "tst_stopdescription.moc"
