/*
 * Feeds bytes to SessionProtocol and checks what it writes into a SessionState, without starting a
 * process. The events are JSON objects, one to a line, and must open with a session event of a
 * known version. The protocol object keeps an unfinished line between calls of feed, while the
 * state gathers the result of all events so far. The tests cover a whole session cut into pieces,
 * commands that the simulator refused, and input that has to stop the reading.
 */
#include "sessionprotocol.h"
#include "sessionstate.h"

#include <QtTest>

namespace {

const QByteArray sessionLine = R"({"event":"session","version":1,"model":"$m.gps","blocks":[)"
                               R"({"location":1,"line":3,"label":"","type":"GENERATE"},)"
                               R"({"location":2,"line":4,"label":"OUT","type":"TERMINATE"}]})"
                               "\n";

} // namespace

class TestSessionProtocol : public QObject
{
    Q_OBJECT

private slots:
    void readsEventsSplitAnywhere_data();
    void readsEventsSplitAnywhere();
    void refusesWhatBreaksTheProtocol_data();
    void refusesWhatBreaksTheProtocol();
    void readsRefusedCommands_data();
    void readsRefusedCommands();
};

void TestSessionProtocol::readsEventsSplitAnywhere_data()
{
    QTest::addColumn<int>("chunk");
    QTest::newRow("whole") << 0; // 0: all at once
    // Single bytes also cut the Cyrillic letters of the error message in two, so text can't be
    // decoded piece by piece as it arrives.
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("odd pieces") << 7;
}

void TestSessionProtocol::readsEventsSplitAnywhere()
{
    QFETCH(int, chunk);
    const QByteArray events =
        sessionLine +
        R"({"event":"stopped","reason":"step","line":4,"transaction":2})"
        "\n" +
        R"({"event":"state","clock":12.5,"entries":7,"future":{"size":0},"blocks":[)"
        R"({"location":1,"line":3,"label":"","type":"GENERATE","current":0,"entries":4,"retry":0},)"
        R"({"location":2,"line":4,"label":"OUT","type":"TERMINATE","current":1,"entries":3,"retry":0}]})"
        "\n" +
        R"({"event":"sample","series":[{"attribute":"Q$LINE","points":[[0,0],[10,2]]}],"new":1})"
        "\n" +
        R"({"event":"watching","attributes":["Q$LINE","C1"]})"
        "\n" +
        R"({"event":"some later event"})"
        "\n" +
        R"({"event":"error","line":4,"message":"деление на ноль"})"
        "\n" +
        R"({"event":"finished","exitCode":2,"clock":13,"entries":8,"results":"report.gps"})"
        "\n";
    // The piece must be larger than 0, or the loop would not move on. For chunk 0 it is the whole
    // length, which gives one call.
    const qsizetype piece = chunk > 0 ? chunk : events.size();
    SessionProtocol protocol;
    SessionState state;
    // mid returns a shorter piece at the end, so the last bytes need no special case. Protocol and
    // state stay the same objects throughout, as an event may be spread over many calls.
    for (qsizetype at = 0; at < events.size(); at += piece)
        QVERIFY2(protocol.feed(events.mid(at, piece), state), qPrintable(protocol.error()));

    QCOMPARE(state.model, QStringLiteral("$m.gps"));
    QCOMPARE(state.stops, 1);
    QCOMPARE(state.stopReason, QStringLiteral("step"));
    QCOMPARE(state.stopLine, 4);
    QCOMPARE(state.stopTransaction, qint64(2));
    QCOMPARE(state.blocks.size(), 2);
    // The session event brought the blocks without counts; the later state event must fill them in
    // for the same lines.
    QCOMPARE(state.blockAtLine(3)->entries, qint64(4));
    QCOMPARE(state.blockAtLine(4)->current, qint64(1));
    QCOMPARE(state.blockAtLine(4)->label, QStringLiteral("OUT"));
    // A line without a block gives a null pointer, which callers have to check for.
    QVERIFY(!state.blockAtLine(5));
    // The state event is also kept as it came, so members without a field of their own, such as
    // future, can be read from it.
    QVERIFY(state.lastState.contains(QStringLiteral("future")));
    QCOMPARE(state.series.value(QStringLiteral("Q$LINE")).size(), 2);
    // A point is a pair of time and value, so [10,2] is read as the value 2 at time 10.
    QCOMPARE(state.series.value(QStringLiteral("Q$LINE")).at(1).value, 2.0);
    QCOMPARE(state.watching, (QStringList{"Q$LINE", "C1"}));
    // The line number of the event is put in front of its message. The list has just this entry,
    // so the event with the unknown name was passed over without an error.
    QCOMPARE(state.errors, QStringList{QStringLiteral("строка 4: деление на ноль")});
    QCOMPARE(state.phase, SessionState::Phase::Finished);
    QCOMPARE(state.exitCode, 2);
    // The finished event has the last word: its clock 13 and entries 8 replace the 12.5 and 7 of
    // the state event.
    QCOMPARE(state.clock, 13.0);
    QCOMPARE(state.entries, qint64(8));
    QCOMPARE(state.resultsFile, QStringLiteral("report.gps"));
}

void TestSessionProtocol::readsRefusedCommands_data()
{
    QTest::addColumn<QByteArray>("command");
    // 0 here and an empty watchAttribute mean that the command didn't yield exactly one line or
    // one attribute.
    QTest::addColumn<int>("stopPointLine");
    QTest::addColumn<bool>("clears");
    QTest::addColumn<QString>("watchAttribute");
    QTest::newRow("stop") << QByteArray("stop 8") << 8 << false << QString();
    QTest::newRow("clear") << QByteArray("clear 12") << 12 << true << QString();
    QTest::newRow("watch") << QByteArray("watch P1") << 0 << false << QStringLiteral("P1");
    // With two attributes the refusal can't be tied to one of them, so none is named. Two lines
    // after stop are treated the same way.
    QTest::newRow("watch of two") << QByteArray("watch Q1 Q2") << 0 << false << QString();
    // Only a refused watch names an attribute; a refused unwatch is kept with its text alone.
    QTest::newRow("unwatch") << QByteArray("unwatch Q1") << 0 << false << QString();
    QTest::newRow("stop without a number") << QByteArray("stop x") << 0 << false << QString();
    QTest::newRow("stop of two lines") << QByteArray("stop 3 4") << 0 << false << QString();
}

void TestSessionProtocol::readsRefusedCommands()
{
    QFETCH(QByteArray, command);
    QFETCH(int, stopPointLine);
    QFETCH(bool, clears);
    QFETCH(QString, watchAttribute);
    SessionProtocol protocol;
    SessionState state;
    // An error of the run is no refused command; one that quotes a command is.
    const QByteArray events = sessionLine + R"({"event":"error","line":4,"message":"деление на ноль"})" +
                              "\n" + R"({"event":"error","line":0,"message":"отказано","command":")" +
                              command + "\"}\n";
    // The command is pasted into a JSON string as it is, so the rows must not contain quotes or
    // backslashes.
    QVERIFY2(protocol.feed(events, state), qPrintable(protocol.error()));
    // Both messages count as errors, but only the one with a command becomes a refusal.
    QCOMPARE(state.errors.size(), 2);
    QCOMPARE(state.refusals.size(), 1);
    // The full text of the command is kept even when no line or attribute could be read from it.
    QCOMPARE(state.refusals.at(0).command, QString::fromUtf8(command));
    QCOMPARE(state.refusals.at(0).message, QStringLiteral("отказано"));
    QCOMPARE(state.refusals.at(0).stopPointLine, stopPointLine);
    QCOMPARE(state.refusals.at(0).clearsStopPoint, clears);
    QCOMPARE(state.refusals.at(0).watchAttribute, watchAttribute);
}

void TestSessionProtocol::refusesWhatBreaksTheProtocol_data()
{
    // The events end with a line feed, because a line is judged only once it is complete. The
    // error column holds a part of the expected message.
    QTest::addColumn<QByteArray>("events");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << QByteArray("Моделирование...\n") << "неверная строка событий";
    // This is valid JSON, so it has to be refused for its kind and not for its syntax.
    QTest::newRow("not an object") << QByteArray("[1,2]\n") << "не объект";
    QTest::newRow("no event name") << QByteArray(R"({"version":1})"
                                                 "\n")
                                   << "событие без имени";
    // The event is well formed, and only its place is wrong: nothing may come before session.
    QTest::newRow("first is not session")
        << QByteArray(R"({"event":"stopped","reason":"start","line":1,"transaction":1})"
                      "\n")
        << "первое событие \"stopped\"";
    QTest::newRow("unknown version") << QByteArray(R"({"event":"session","version":2,"blocks":[]})"
                                                   "\n")
                                     << "версия протокола 2";
    // The same line is accepted the first time and refused the second, so the check depends on
    // what was read before.
    QTest::newRow("second session") << sessionLine + sessionLine << "второе событие";
    // finished closes the session, and even a correct state event after it is a fault.
    QTest::newRow("after finished") << sessionLine +
                                           R"({"event":"finished","exitCode":0,"results":"report.gps"})"
                                           "\n" +
                                           R"({"event":"state","clock":1})"
                                           "\n"
                                    << "после \"finished\"";
}

void TestSessionProtocol::refusesWhatBreaksTheProtocol()
{
    QFETCH(QByteArray, events);
    QFETCH(QString, error);
    SessionProtocol protocol;
    SessionState state;
    // Good events before the fault in the same call don't change the result: feed returns false
    // for the whole piece.
    QVERIFY(!protocol.feed(events, state));
    QVERIFY2(protocol.error().contains(error), qPrintable(protocol.error()));
    // Nothing after the fault is read.
    QVERIFY(!protocol.feed(sessionLine, state));
}

QTEST_GUILESS_MAIN(TestSessionProtocol)
#include "tst_sessionprotocol.moc"
