/*
 * Checks a SessionClient from outside: it starts a program, sends it commands and compares the
 * SessionState that the client builds from the answers. One group of tests drives the real
 * simulator with a small queueing model whose clocks and block counts can be worked out by hand.
 * The other puts shell scripts in the simulator's place to produce faults and floods. Tests on the
 * real simulator begin with startReal, which leaves the session at its first stop, and then
 * alternate a command with a wait for the next stop or for the end.
 */
#include "fakeprograms.h"
#include "sessionclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// Transactions every 10 time units hold the facility BOX for 7: lines 1..7 are blocks.
const QString model = QStringLiteral("         GENERATE  10\n"
                                     "         QUEUE     LINE\n"
                                     "         SEIZE     BOX\n"
                                     "         DEPART    LINE\n"
                                     "         ADVANCE   7\n"
                                     "         RELEASE   BOX\n"
                                     "         TERMINATE 1\n"
                                     "         START     3\n");

// The client is given the folder of the simulator, not the program file, so the file name is cut
// off here. The tests with scripts pass a folder in the same way.
QString simulatorDir()
{
    return QFileInfo(QStringLiteral(ZELVAR_SIMULATOR)).absolutePath();
}

// Signal 0 delivers nothing and only asks whether the process can be signalled. An ended child
// that nobody has waited for still counts as there, so true also means the child was reaped. The
// test for pid > 0 matters because kill gives 0 and negative numbers a meaning for groups of
// processes.
bool processGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0;
}

// Entries of the blocks on lines 1..7.
QList<qint64> entriesByLine(const SessionState &state)
{
    QList<qint64> entries;
    // A line without a block yields -1, so a missing block can't pass for one that has 0 entries.
    for (int line = 1; line <= 7; ++line) {
        const SessionBlock *block = state.blockAtLine(line);
        entries.append(block ? block->entries : -1);
    }
    return entries;
}

} // namespace

class TestSessionClient : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each data row as well, so every row gets a client of
    // its own.
    void init();
    void cleanup();

    void stepsCountBlockEntries_data();
    void stepsCountBlockEntries();
    void stopPointStopsTheTransactionAtItsClock();
    void runEndsWithTheResults();
    void haltEndsWithTheResultsSoFar();
    void noProcessOutlivesItsSession_data();
    void noProcessOutlivesItsSession();
    void faultsOfTheProgramEndTheSession_data();
    void faultsOfTheProgramEndTheSession();
    void updatesComeAtMostTenTimesASecond();

private:
    // Starts a session of model on the real simulator and waits for its first stop.
    void startReal();
    // Stops are counted from the beginning of the session: 1 is the stop at the start, and the
    // first command leads to 2.
    void waitForStop(int stops);
    void waitForOver();

    // Held by pointer so that a test can destroy the client in the middle of a run and look at
    // what remains.
    std::unique_ptr<SessionClient> m_client;
};

void TestSessionClient::init()
{
    // ZELVAR_SIMULATOR has to be a string literal, as it is joined to the text beside it. When
    // this check fails, QtTest skips the test function instead of running it without a client.
    QVERIFY2(QFileInfo(QStringLiteral(ZELVAR_SIMULATOR)).isExecutable(), ZELVAR_SIMULATOR " is missing");
    m_client = std::make_unique<SessionClient>();
}

void TestSessionClient::cleanup()
{
    // Ends the session even when the test left early on a failed check. After the row that already
    // destroyed the client this does nothing.
    m_client.reset();
}

void TestSessionClient::startReal()
{
    // The path is made up; the text of the model is handed over separately.
    QVERIFY2(m_client->start(simulatorDir(), QStringLiteral("/some/where/m1.gps"), model),
             qPrintable(m_client->error()));
    waitForStop(1);
    QCOMPARE(m_client->state().stopReason, QStringLiteral("start"));
    QCOMPARE(m_client->state().blocks.size(), 7);
}

void TestSessionClient::waitForStop(int stops)
{
    // The macro handles events while it waits, which lets the client's signals and process output
    // through. The end of the session also ends the wait, so a session that died is reported by
    // the next check at once and not after 20 seconds.
    QTRY_VERIFY2_WITH_TIMEOUT(
        m_client->state().stateOfStop >= stops || m_client->isOver(),
        qPrintable(QStringLiteral("no stop %1; error: %2").arg(stops).arg(m_client->error())), 20000);
    QVERIFY2(!m_client->isOver(),
             qPrintable(QStringLiteral("over instead of stop %1: %2, %3")
                            .arg(stops)
                            .arg(m_client->error(), m_client->state().errors.join('|'))));
}

void TestSessionClient::waitForOver()
{
    // Success and failure both count as over here; callers look at error() and the state to tell
    // them apart.
    QTRY_VERIFY2_WITH_TIMEOUT(m_client->isOver(), "the session did not end", 20000);
}

void TestSessionClient::stepsCountBlockEntries_data()
{
    QTest::addColumn<QList<qint64>>("steps");
    QTest::addColumn<QList<qint64>>("entries");
    QTest::addColumn<double>("clock");
    // Where the stop stands: the line of the block the next step enters, and its transaction.
    QTest::addColumn<int>("line");
    QTest::addColumn<qint64>("transaction");
    QTest::newRow("one") << QList<qint64>{1} << QList<qint64>{1, 0, 0, 0, 0, 0, 0} << 10.0 << 2 << qint64(1);
    QTest::newRow("three single steps")
        << QList<qint64>{1, 1, 1} << QList<qint64>{1, 1, 1, 0, 0, 0, 0} << 10.0 << 4 << qint64(1);
    QTest::newRow("step 3") << QList<qint64>{3} << QList<qint64>{1, 1, 1, 0, 0, 0, 0} << 10.0 << 4
                            << qint64(1);
    // Into ADVANCE: the stop comes when the first transaction moves again, at 17.
    QTest::newRow("into ADVANCE") << QList<qint64>{5} << QList<qint64>{1, 1, 1, 1, 1, 0, 0} << 17.0 << 6
                                  << qint64(1);
    // Through TERMINATE: the next to move is the second transaction, generated at 20.
    QTest::newRow("through TERMINATE")
        << QList<qint64>{7} << QList<qint64>{1, 1, 1, 1, 1, 1, 1} << 20.0 << 1 << qint64(2);
    // The first transaction waits in ADVANCE; the second is generated at 20, after it has left.
    QTest::newRow("into the next clock")
        << QList<qint64>{5, 3} << QList<qint64>{2, 1, 1, 1, 1, 1, 1} << 20.0 << 2 << qint64(2);
}

void TestSessionClient::stepsCountBlockEntries()
{
    QFETCH(QList<qint64>, steps);
    QFETCH(QList<qint64>, entries);
    QFETCH(double, clock);
    QFETCH(int, line);
    QFETCH(qint64, transaction);
    startReal();
    // startReal has already used up stop 1.
    int stops = 1;
    for (qint64 count : steps) {
        m_client->step(count);
        // No events are handled between the command and this check, so step itself must have set
        // the phase. Otherwise the old pause could be taken for the new one.
        QCOMPARE(m_client->state().phase, SessionState::Phase::Running);
        waitForStop(++stops);
        QCOMPARE(m_client->state().stopReason, QStringLiteral("step"));
    }
    QCOMPARE(entriesByLine(m_client->state()), entries);
    // Steps count block entries over all transactions: 5 and 3 give 8, which is two entries of
    // GENERATE and one of each other block.
    qint64 total = 0;
    for (qint64 count : steps)
        total += count;
    QCOMPARE(m_client->state().entries, total);
    QCOMPARE(m_client->state().clock, clock);
    QCOMPARE(m_client->state().phase, SessionState::Phase::Paused);
    QCOMPARE(m_client->state().stopLine, line);
    QCOMPARE(m_client->state().stopTransaction, transaction);
    // The state says the same: the active transaction tries that line next.
    const QJsonObject active = m_client->state().lastState.value(QLatin1String("active")).toObject();
    QCOMPARE(active.value(QLatin1String("nextLine")).toInt(), line);
    QCOMPARE(active.value(QLatin1String("number")).toInteger(), transaction);
}

void TestSessionClient::stopPointStopsTheTransactionAtItsClock()
{
    startReal();
    m_client->setStopPoint(5, true);
    m_client->run();
    waitForStop(2);
    QCOMPARE(m_client->state().stopReason, QStringLiteral("stop"));
    QCOMPARE(m_client->state().stopLine, 5);
    QCOMPARE(m_client->state().stopTransaction, qint64(1));
    QCOMPARE(m_client->state().clock, 10.0);
    m_client->run();
    waitForStop(3);
    QCOMPARE(m_client->state().stopLine, 5);
    QCOMPARE(m_client->state().stopTransaction, qint64(2));
    QCOMPARE(m_client->state().clock, 20.0);
    // Cleared, the stop point lets the run go to its end.
    m_client->setStopPoint(5, false);
    m_client->run();
    waitForOver();
    QCOMPARE(m_client->state().exitCode, 0);
}

void TestSessionClient::runEndsWithTheResults()
{
    startReal();
    // The spy is set up before the run, so it also catches a second signal of the end, which the
    // size check would show.
    QSignalSpy over(m_client.get(), &SessionClient::over);
    m_client->watch({QStringLiteral("Q$LINE"), QStringLiteral("F$BOX")});
    m_client->run();
    waitForOver();
    QCOMPARE(over.size(), 1);
    const SessionState &state = m_client->state();
    QVERIFY2(m_client->error().isEmpty(), qPrintable(m_client->error()));
    QCOMPARE(state.phase, SessionState::Phase::Finished);
    QCOMPARE(state.exitCode, 0);
    // Transactions are generated at 10, 20 and 30, and the last leaves ADVANCE at 30 + 7 = 37,
    // where the third TERMINATE fulfils START 3. The one due at 40 doesn't enter, which leaves 3
    // entries on 7 lines, 21 in all.
    QCOMPARE(state.clock, 37.0);
    QCOMPARE(state.entries, qint64(21));
    QCOMPARE(entriesByLine(state), (QList<qint64>{3, 3, 3, 3, 3, 3, 3}));
    QVERIFY(state.series.contains(QStringLiteral("F$BOX")));
    // The series has to reach the final clock, when BOX is released, and not end at an earlier
    // sample.
    QCOMPARE(state.series.value(QStringLiteral("F$BOX")).last().time, 37.0);
    // The state holds the name of the results file relative to the working directory. A missing
    // file has size 0, so the size check covers that case too.
    const QString results = QDir(m_client->workingDirectory()).filePath(state.resultsFile);
    QVERIFY2(QFileInfo(results).size() > 0, qPrintable(results));
}

void TestSessionClient::haltEndsWithTheResultsSoFar()
{
    startReal();
    // Four entries leave the transaction before ADVANCE with BOX seized, so the halt comes in the
    // middle of the model and from a pause.
    m_client->step(4);
    waitForStop(2);
    m_client->halt();
    waitForOver();
    const SessionState &state = m_client->state();
    // A halt asked for by the user is no error of the client: error() stays empty, while the
    // message and a nonzero exit code come through the state.
    QVERIFY2(m_client->error().isEmpty(), qPrintable(m_client->error()));
    QCOMPARE(state.phase, SessionState::Phase::Finished);
    QVERIFY(state.exitCode != 0);
    QVERIFY2(state.errors.join('|').contains(QStringLiteral("прервано пользователем")),
             qPrintable(state.errors.join('|')));
    QVERIFY(QFileInfo::exists(QDir(m_client->workingDirectory()).filePath(state.resultsFile)));
    QVERIFY(!m_client->isRunning());
}

void TestSessionClient::noProcessOutlivesItsSession_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("kill") << "kill";
    QTest::newRow("halt") << "halt";
    QTest::newRow("destroyed while running") << "destroy";
}

void TestSessionClient::noProcessOutlivesItsSession()
{
    QFETCH(QString, end);
    startReal();
    // The number is taken while the process runs, because the client may be gone when it is
    // needed.
    const qint64 pid = m_client->processId();
    QVERIFY(pid > 0);
    m_client->run();
    if (end == QLatin1String("destroy")) {
        // Copied first, since the client can't be asked after the reset. The checks follow without
        // a wait, so the destructor itself has to end the process and remove the folder.
        const QString folder = m_client->workingDirectory();
        m_client.reset();
        QVERIFY2(processGone(pid), "the simulator outlived its session");
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        // m_client is null from here on, and waitForOver would use it.
        return;
    }
    if (end == QLatin1String("kill"))
        m_client->kill();
    else
        m_client->halt();
    waitForOver();
    QVERIFY2(processGone(pid), "the simulator is still there");
}

void TestSessionClient::faultsOfTheProgramEndTheSession_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("error");
    // A valid opening with no blocks. Rows that begin with it fail later in the session; the
    // others fail on their first output or without any.
    const QByteArray session = R"(echo '{"event":"session","version":1,"model":"m","blocks":[]}'; )";
    // exec makes sleep take over the shell's process, so the number that is checked belongs to the
    // sleeper. It sleeps longer than the 20 seconds of waitForOver, so the test passes only if the
    // client ends it.
    QTest::newRow("not the protocol")
        << QByteArray("echo 'Моделирование...'; exec sleep 60") << "неверная строка событий";
    QTest::newRow("unknown version")
        << QByteArray(R"(echo '{"event":"session","version":7,"blocks":[]}'; exec sleep 60)")
        << "версия протокола 7";
    QTest::newRow("dies without finishing") << session + "exit 3"
                                            << "завершилась (код 3), не закончив";
    // $$ is the shell's own process number: the script dies by a signal, which has to be reported
    // differently from an exit code.
    QTest::newRow("crashes") << session + "kill -SEGV $$"
                             << "завершилась аварийно";
    // Exit code 0 is still a fault when no event came before it.
    QTest::newRow("silent and gone") << QByteArray("exit 0") << "завершилась (код 0)";
    // Said in Russian, with the program's path.
    QTest::newRow("missing") << QByteArray() << "Не удаётся запустить программу моделирования /";
    // A row checks one piece of the message, so the missing program has two rows: one for what
    // failed and one for the reason.
    QTest::newRow("missing, why") << QByteArray() << "/gpsspc.exe: файла нет.";
}

void TestSessionClient::faultsOfTheProgramEndTheSession()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);
    QTemporaryDir gpssDir;
    QVERIFY(gpssDir.isValid());
    // An empty script stands for a missing program: nothing is written and the folder stays empty.
    if (!script.isEmpty())
        QVERIFY(FakePrograms::writeScript(gpssDir.filePath(QStringLiteral("gpsspc.exe")), script));
    // Connected before start, because a program that can't be started may end the session within
    // that call.
    QSignalSpy over(m_client.get(), &SessionClient::over);
    // A program that can't start may be told of at once.
    m_client->start(gpssDir.path(), QStringLiteral("m.gps"), model);
    const qint64 pid = m_client->processId();
    waitForOver();
    QVERIFY2(m_client->error().contains(error), qPrintable(m_client->error()));
    QCOMPARE(over.size(), 1);
    QVERIFY(!m_client->isRunning());
    if (pid > 0)
        QVERIFY2(processGone(pid), "the faulty program was left running");
}

void TestSessionClient::updatesComeAtMostTenTimesASecond()
{
    // A flood of events; the views hear of them in batches.
    QTemporaryDir gpssDir;
    QVERIFY(gpssDir.isValid());
    // The script counts the clock and the entries from 0 to 2999 and then finishes. The quotes are
    // escaped once for C++ and once for the shell, whose double quotes let $i be replaced.
    const QByteArray flood =
        "echo '{\"event\":\"session\",\"version\":1,\"model\":\"m\",\"blocks\":[]}'\n"
        "i=0\n"
        "while [ $i -lt 3000 ]; do\n"
        "  echo \"{\\\"event\\\":\\\"state\\\",\\\"clock\\\":$i,\\\"entries\\\":$i}\"; i=$((i+1))\n"
        "done\n"
        "echo '{\"event\":\"finished\",\"exitCode\":0,\"clock\":2999,\"entries\":2999,"
        "\"results\":\"report.gps\"}'";
    QVERIFY(FakePrograms::writeScript(gpssDir.filePath(QStringLiteral("gpsspc.exe")), flood));
    QList<qint64> at;
    QElapsedTimer clock;
    clock.start();
    // Connected before start so that the first update is recorded too.
    connect(m_client.get(), &SessionClient::changed, this, [&] { at.append(clock.elapsed()); });
    QVERIFY(m_client->start(gpssDir.path(), QStringLiteral("m.gps"), model));
    waitForOver();
    QVERIFY2(m_client->error().isEmpty(), qPrintable(m_client->error()));
    QCOMPARE(m_client->state().entries, qint64(2999));
    // Without this check the loop below would pass when no update came at all.
    QVERIFY(!at.isEmpty());
    // Compares each update with the one before it. The times are whole milliseconds, so a measured
    // gap can come out a little short, and 2 ms are allowed for that.
    for (qsizetype i = 1; i < at.size(); ++i)
        QVERIFY2(at[i] - at[i - 1] >= SessionClient::updateIntervalMs - 2,
                 qPrintable(QStringLiteral("updates %1 ms apart").arg(at[i] - at[i - 1])));
}

// The tests need an event loop but no display. The moc file is included because the class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSessionClient)
#include "tst_sessionclient.moc"
