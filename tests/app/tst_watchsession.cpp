// A model window's watched run with the bundled simulator: the session commands of the window's
// "Моделирование" menu, what they do to the window, and the report at the end.
#include "blockmargin.h"
#include "blockmarginmodel.h"
#include "document.h"
#include "editoractions.h"
#include "editunit.h"
#include "fakehost.h"
#include "fakeprograms.h"
#include "mainunit.h"
#include "modelsession.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "sessioncontrol.h"
#include "testfiles.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolBar>
#include <QtTest>

#include <csignal>
#include <memory>

namespace {

// Transactions every 10 time units hold the facility BOX for 7: lines 1..7 are blocks.
const QByteArray model = "         GENERATE  10\r\n"
                         "         QUEUE     LINE\r\n"
                         "         SEIZE     BOX\r\n"
                         "         DEPART    LINE\r\n"
                         "         ADVANCE   7\r\n"
                         "         RELEASE   BOX\r\n"
                         "         TERMINATE 1\r\n"
                         "         START     3\r\n";

// The end of a run asks one of two questions: this one when the model ran out by itself, the next
// one after an abort. Tests queue the one they expect before they trigger the command.
const QString finishedQuestion = QStringLiteral("Моделирование завершено.\rСоздать отчёт?");
const QString abortedQuestion = QStringLiteral("Моделирование прервано.\rСоздать отчёт?");
const QString stepCountLabel = QStringLiteral("Число входов транзактов в блоки:");
// Names the model file, so it must agree with the m.gps that init() writes.
const QString closeQuestion =
    QStringLiteral("Идёт наблюдение за моделью m.gps.\rПрервать его и закрыть окно?");

// The folder of the built simulator programs, from a macro defined outside this code.
// initTestCase() appends names that start with "/".
QString builtGpss()
{
    return QStringLiteral(ZELVAR_GPSS_BIN);
}

// The measure of progress used by waitForPause(). One step is one entry of a transaction into a
// block, so three steps from the start give 1 + 1 + 1 = 3, whichever blocks were entered.
qint64 totalEntries(const ModelSession::View &view)
{
    qint64 total = 0;
    for (const ModelSession::BlockCount &block : view.blocks)
        total += block.entries;
    return total;
}

// The report windows' texts, in the order the windows were opened.
QStringList reportTexts(const FakeHost &host)
{
    // A report is told from a model by isModelMode(), and windows that hold no editor are passed
    // over. Creation order lets a test match a report to the run that made it.
    QStringList texts;
    for (QMdiSubWindow *sub : host.area.subWindowList(QMdiArea::CreationOrder)) {
        auto *editor = qobject_cast<TEditForm *>(sub->widget());
        if (editor && !editor->isModelMode())
            texts << editor->document()->text();
    }
    return texts;
}

// The entry counts the margin shows on the model's lines 1..7, as text.
QStringList marginEntries(TEditForm *editor)
{
    QStringList entries;
    for (int line = 1; line <= 7; ++line)
        entries << editor->sessionControl()->marginModel().line(line).entries;
    return entries;
}

// The simulator processes this test has started and not yet reaped.
QByteArray childProcesses()
{
    // Asks the system rather than the session, so a process the session has lost track of is found
    // too. pgrep is itself a child of this test but never lists itself, so no children give an
    // empty text.
    QProcess pgrep;
    pgrep.start(QStringLiteral("/usr/bin/pgrep"),
                {QStringLiteral("-P"), QString::number(QCoreApplication::applicationPid())});
    pgrep.waitForFinished();
    return pgrep.readAllStandardOutput().trimmed();
}

} // namespace

class TestWatchSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsHaveTheirKeys_data();
    void commandsHaveTheirKeys();
    void stepsShowTheEntriesOfEachStep();
    void continueEndsWithTheReportOfStart();
    void abortLeavesNoProcess();
    void stopPointStaysWithItsLine();
    void reportWindowIsNeverWatched();
    void stepNStepsTheCountGiven();
    void stopPointStopsTheRightTransaction();
    void refusedStopPointIsTold();
    void closingAsksFirst();
    void closingWithYesEndsWithoutAReport();
    void closeQuestionGoesWhenTheRunEnds();
    void reportWindowKeepsTheToolBar();
    void textStaysAsItRuns();
    void marginOnlyWhileNeeded();
    void toolBarFollowsTheActiveWindow();
    void stopComesIntoSight();
    void exitAsksAboutTheSession();

private:
    // Opens the model in a window of a new host and starts its session.
    TEditForm *openAndWatch();
    void waitForPause(TEditForm *editor, qint64 entries);
    void waitForEnd(TEditForm *editor);

    // Only the host and the dialogs are dropped in cleanup(); the settings and the folder stay
    // until the next init() replaces them.
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestWatchSession::initTestCase()
{
    // A failure here keeps the whole class from running, so a missing build is reported once by
    // name instead of as a row of timeouts.
    for (const char *program : {"/gpsspc.exe", "/gpssrept.exe"})
        QVERIFY2(QFileInfo(builtGpss() + QLatin1String(program)).isExecutable(),
                 qPrintable(builtGpss() + QLatin1String(program) + QStringLiteral(" is missing")));
}

// Gives each test its own copy of the programs and the model, so that files written by one run
// cannot be met by the next. The host comes last because it is told the folder the programs were
// copied to.
void TestWatchSession::init()
{
    m_settings = std::make_unique<TestSettings>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString gpss = m_root->filePath(QStringLiteral("gpss"));
    QVERIFY(QDir().mkpath(gpss));
    const QString missing = FakePrograms::installGpssPrograms(builtGpss(), gpss);
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" could not be copied")));
    writeBytes(m_root->filePath(QStringLiteral("m.gps")), model);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_host = std::make_unique<FakeHost>();
    m_host->gpss = gpss;
}

void TestWatchSession::cleanup()
{
    // The reverse of the order in init(): the host and its windows go while the scripted dialogs
    // still stand.
    m_host.reset();
    m_dialogs.reset();
}

// Returns as soon as the command is given, while the simulator may still be starting. Callers go
// on with waitForPause(editor, 0), which is the stop before the first block entry.
TEditForm *TestWatchSession::openAndWatch()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    editor->sessionControl()->actions().Watch1->trigger();
    return editor;
}

// The exact total tells the awaited pause from the one before it: just after a step the view may
// still show the old pause, with one entry less. Step1 being enabled shows that the window has
// caught up with the session. The session is tested first because there may be none yet. A timeout
// returns from this helper alone and marks the test as failed.
void TestWatchSession::waitForPause(TEditForm *editor, qint64 entries)
{
    SessionControl *control = editor->sessionControl();
    QTRY_VERIFY2_WITH_TIMEOUT(control->session() && control->session()->view().paused &&
                                  totalEntries(control->session()->view()) == entries &&
                                  control->actions().Step1->isEnabled(),
                              qPrintable(QStringLiteral("no pause after %1 entries").arg(entries)), 20000);
}

// The question about the report must be queued before this is called, as the end of a run comes
// through the event loop. Waiting for the session and the answers together covers either order of
// the two. The failures are checked last, since a wrongly answered box would not stop the wait.
void TestWatchSession::waitForEnd(TEditForm *editor)
{
    QTRY_VERIFY2_WITH_TIMEOUT(!editor->sessionControl()->isActive() && m_dialogs->allAnswered(),
                              "the session did not end", 20000);
    QVERIFY2(m_dialogs->failures().isEmpty(), qPrintable(m_dialogs->failures().join('\n')));
}

void TestWatchSession::commandsHaveTheirKeys_data()
{
    // The object name by which the action is looked up among the children of the session control.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keys");
    QTest::newRow("watch") << "Watch1"
                           << "Наблюдение"
                           << "Shift+F9";
    QTest::newRow("step") << "Step1"
                          << "Шаг"
                          << "F8";
    QTest::newRow("continue") << "Continue1"
                              << "Продолжить"
                              << "F9";
    QTest::newRow("pause") << "Pause1"
                           << "Пауза"
                           << "Pause";
    // Abort has no key, which QKeySequence turns into an empty text.
    QTest::newRow("abort") << "Abort1"
                           << "Прервать"
                           << "";
    QTest::newRow("stop point") << "StopPoint1"
                                << "Точка остановки"
                                << "F5";
}

void TestWatchSession::commandsHaveTheirKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    TEditForm *editor = m_host->create();
    auto *action = editor->sessionControl()->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    // The "&" marks the mnemonic letter and is no part of the caption; text() returns a copy, so
    // the action keeps it.
    QCOMPARE(action->text().remove(u'&'), caption);
    QCOMPARE(action->shortcut().toString(), keys);
    bool inMenu = false;
    // One hit is enough: the result is carried over from menu to menu, and the title has to match
    // along with the action.
    for (QMenu *menu : editor->menus())
        inMenu =
            inMenu || (menu->title() == QStringLiteral("&Моделирование") && menu->actions().contains(action));
    QVERIFY2(inMenu, "not in the menu Моделирование");
}

void TestWatchSession::stepsShowTheEntriesOfEachStep()
{
    TEditForm *editor = openAndWatch();
    waitForPause(editor, 0);
    // While the session is open the text is the session's.
    QVERIFY(editor->REdit()->isReadOnly());
    QVERIFY(!editor->actions().Start1->isEnabled());
    QVERIFY(!editor->actions().Experiment1->isEnabled());
    QVERIFY(!editor->sessionControl()->actions().Watch1->isEnabled());
    // The window's status text goes to the second panel; the text itself is the failure message.
    QVERIFY2(m_host->panels[1].contains(QStringLiteral("наблюдение")), qPrintable(m_host->panels[1]));
    for (qint64 step = 1; step <= 3; ++step) {
        editor->sessionControl()->actions().Step1->trigger();
        waitForPause(editor, step);
    }
    const ModelSession::View view = editor->sessionControl()->session()->view();
    QList<qint64> entries;
    for (const ModelSession::BlockCount &block : view.blocks)
        entries << block.entries;
    // Three steps take the first transaction through GENERATE, QUEUE and SEIZE. The active line is
    // 4, the DEPART it has yet to enter.
    QCOMPARE(entries, (QList<qint64>{1, 1, 1, 0, 0, 0, 0}));
    QCOMPARE(view.activeLine, 4);
    // The margin beside the text shows the same: the counts and the line the transaction tries next.
    QTRY_COMPARE(marginEntries(editor), (QStringList{"1", "1", "1", "0", "0", "0", "0"}));
    QCOMPARE(editor->sessionControl()->marginModel().line(3).current, QStringLiteral("1"));
    QVERIFY(editor->sessionControl()->marginModel().line(4).active);
    QVERIFY(!editor->sessionControl()->marginModel().line(3).active);
    QVERIFY(!editor->sessionControl()->marginModel().line(8).block);

    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
    // The end of the session gives back what its start took: editing, the plain run and a new
    // watch.
    QVERIFY(!editor->REdit()->isReadOnly());
    QVERIFY(editor->actions().Start1->isEnabled());
    QVERIFY(editor->sessionControl()->actions().Watch1->isEnabled());
}

void TestWatchSession::continueEndsWithTheReportOfStart()
{
    TEditForm *editor = openAndWatch();
    waitForPause(editor, 0);
    m_dialogs->message(finishedQuestion, QMessageBox::Yes);
    editor->sessionControl()->actions().Continue1->trigger();
    waitForEnd(editor);
    // Taken before the second run, so that exactly one report can be put down to the watched one.
    const QStringList watched = reportTexts(*m_host);
    QCOMPARE(watched.size(), 1);

    m_dialogs->message(finishedQuestion, QMessageBox::Yes);
    editor->actions().Start1->trigger();
    // Checked without waiting: Start1 runs the model to its end and asks its question before
    // trigger() returns.
    QVERIFY2(m_dialogs->allAnswered(), "no question after Start");
    const QStringList both = reportTexts(*m_host);
    QCOMPARE(both.size(), 2);
    QVERIFY(!both.at(1).isEmpty());
    // The same report but for the time it was made.
    const auto withoutTime = [](const QString &report) {
        // The line with the time is dropped from both reports, as two runs seldom end in the same
        // second; the remaining lines must agree in order and content.
        QStringList lines = report.split(u'\n');
        lines.removeIf([](const QString &line) { return line.contains(QStringLiteral("Результаты от ")); });
        return lines;
    };
    QCOMPARE(withoutTime(both.at(0)), withoutTime(both.at(1)));
}

void TestWatchSession::abortLeavesNoProcess()
{
    TEditForm *editor = openAndWatch();
    waitForPause(editor, 0);
    // There is no wait between Continue and Abort, so this aborts a run that has been told to go
    // on, not one resting at a pause.
    editor->sessionControl()->actions().Continue1->trigger();
    // The session's process, seen from the outside: a child of this test named after the simulator.
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
    // Checked after the session reports its end, so the process has to be gone and reaped by then.
    QCOMPARE(childProcesses(), QByteArray());
}

void TestWatchSession::stopPointStaysWithItsLine()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    // StopPoint1 acts on the line of the caret, so moving the caret chooses the line.
    editor->ShowLine(4);
    editor->sessionControl()->actions().StopPoint1->trigger();
    QCOMPARE(editor->sessionControl()->stopPointLines(), QList<int>{4});
    // A line typed above moves it down.
    editor->ShowLine(1);
    QTest::keyClicks(editor->REdit(), "* comment");
    QTest::keyClick(editor->REdit(), Qt::Key_Return);
    QCOMPARE(editor->sessionControl()->stopPointLines(), QList<int>{5});
    // The session stops there: three entries before the first transaction reaches DEPART.
    editor->sessionControl()->actions().Watch1->trigger();
    waitForPause(editor, 0);
    editor->sessionControl()->actions().Continue1->trigger();
    waitForPause(editor, 3);
    QCOMPARE(editor->sessionControl()->session()->view().activeLine, 5);
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
}

void TestWatchSession::reportWindowIsNeverWatched()
{
    QFile report(m_root->filePath(QStringLiteral("m.rpt")));
    QVERIFY(report.open(QIODevice::WriteOnly));
    // The bytes are the same runnable model as in m.gps, so the file's name is what makes the
    // window a report and keeps Watch1 from starting a session.
    report.write(model);
    // Closed so that the bytes are on disk before LoadFile() reads them.
    report.close();
    TEditForm *editor = m_host->create();
    editor->LoadFile(report.fileName());
    editor->sessionControl()->actions().Watch1->trigger();
    QVERIFY(!editor->sessionControl()->isActive());
}

void TestWatchSession::stepNStepsTheCountGiven()
{
    TEditForm *editor = openAndWatch();
    waitForPause(editor, 0);
    // Cancelled, the question leaves the run where it is.
    m_dialogs->number(stepCountLabel, std::nullopt);
    editor->sessionControl()->actions().StepN1->trigger();
    // The number question is answered inside trigger(), so no wait is needed before this check.
    QVERIFY(m_dialogs->allAnswered());
    QVERIFY(editor->sessionControl()->session()->view().paused);
    m_dialogs->number(stepCountLabel, 5);
    editor->sessionControl()->actions().StepN1->trigger();
    // Five entries bring the first transaction into ADVANCE, the fifth block, which leaves RELEASE
    // and TERMINATE at zero.
    waitForPause(editor, 5);
    QTRY_COMPARE(marginEntries(editor), (QStringList{"1", "1", "1", "1", "1", "0", "0"}));
    // The next question proposes the count given last.
    m_dialogs->number(stepCountLabel, std::nullopt);
    editor->sessionControl()->actions().StepN1->trigger();
    // The last question seen keeps the value it proposed, here the 5 given before, although this
    // time it was cancelled.
    QCOMPARE(m_dialogs->seen().constLast().number.value, 5);

    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
    // With the session gone there is nothing left to step.
    QVERIFY(!editor->sessionControl()->actions().StepN1->isEnabled());
}

void TestWatchSession::stopPointStopsTheRightTransaction()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    editor->ShowLine(3);
    editor->sessionControl()->actions().StopPoint1->trigger();
    editor->sessionControl()->actions().Watch1->trigger();
    waitForPause(editor, 0);
    // Every transaction comes to SEIZE once: the first at 10, the second at 20, after the first's
    // seven entries.
    const struct
    {
        // Two entries, GENERATE and QUEUE, come before the first stop. The first transaction
        // leaves ADVANCE at 10 + 7 = 17 and is through before the second one comes at 20, so the
        // next stop is at 7 + 2 = 9 entries.
        qint64 entries;
        qint64 transaction;
        double clock;
    } stops[] = {{2, 1, 10}, {9, 2, 20}};
    for (const auto &stop : stops) {
        // Going on from a stop must take the waiting transaction into SEIZE without stopping it at
        // the same point again.
        editor->sessionControl()->actions().Continue1->trigger();
        waitForPause(editor, stop.entries);
        const ModelSession::View view = editor->sessionControl()->session()->view();
        QCOMPARE(view.activeLine, 3);
        QCOMPARE(view.activeTransaction, stop.transaction);
        QCOMPARE(view.clock, stop.clock);
        QVERIFY(editor->sessionControl()->marginModel().line(3).active);
        // A line can be both: the stop point mark must not give way to the mark of the active
        // line.
        QVERIFY(editor->sessionControl()->marginModel().line(3).stopPoint);
    }
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
}

void TestWatchSession::refusedStopPointIsTold()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    // START is no block: a stop point set there before the session is refused when it begins...
    editor->ShowLine(8);
    editor->sessionControl()->actions().StopPoint1->trigger();
    m_dialogs->message(QStringLiteral("Точка остановки не поставлена: в строке 8 модели нет блока."));
    editor->sessionControl()->actions().Watch1->trigger();
    // The simulator has to answer before the refusal is known, so the message comes some time
    // after the command.
    QTRY_VERIFY2_WITH_TIMEOUT(m_dialogs->allAnswered(), "the refusal was not told", 20000);
    QCOMPARE(m_dialogs->seen().constLast().message.caption, QStringLiteral("Error"));
    // A refused point is taken off the window as well, so that no mark promises a stop that will
    // not come.
    QCOMPARE(editor->sessionControl()->stopPointLines(), QList<int>{});
    // ... and one set while it runs is refused at once; the good one beside it stays.
    waitForPause(editor, 0);
    editor->ShowLine(2);
    editor->sessionControl()->actions().StopPoint1->trigger();
    editor->ShowLine(8);
    m_dialogs->message(QStringLiteral("Точка остановки не поставлена: в строке 8 модели нет блока."));
    editor->sessionControl()->actions().StopPoint1->trigger();
    QTRY_VERIFY2_WITH_TIMEOUT(m_dialogs->allAnswered(), "the refusal was not told", 20000);
    QCOMPARE(editor->sessionControl()->stopPointLines(), QList<int>{2});
    // Set and taken off again before the answer: the refused clear of a point never set is no news.
    m_dialogs->message(QStringLiteral("Точка остановки не поставлена: в строке 8 модели нет блока."));
    editor->sessionControl()->actions().StopPoint1->trigger();
    editor->sessionControl()->actions().StopPoint1->trigger();
    // One message is queued for two commands: the refusal to set is told, the refusal to clear is
    // not.
    QTRY_VERIFY2_WITH_TIMEOUT(m_dialogs->allAnswered(), "the refusal was not told", 20000);
    QCOMPARE(editor->sessionControl()->stopPointLines(), QList<int>{2});
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
}

void TestWatchSession::closingAsksFirst()
{
    TEditForm *editor = openAndWatch();
    waitForPause(editor, 0);
    m_dialogs->message(closeQuestion, QMessageBox::No);
    editor->Close1Click();
    QVERIFY(m_dialogs->allAnswered());
    // Gives a close that was merely put off time to happen, so that the checks below would notice
    // it.
    QTest::qWait(200);
    QVERIFY(editor->sessionControl()->isActive());
    QVERIFY(editor->isVisible());
    // The run goes on as before.
    editor->sessionControl()->actions().Step1->trigger();
    waitForPause(editor, 1);
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
}

void TestWatchSession::closingWithYesEndsWithoutAReport()
{
    // A guarded pointer, because closing deletes the window: it turns null then, and that is what
    // the wait below looks for.
    QPointer<TEditForm> editor = openAndWatch();
    waitForPause(editor, 0);
    editor->sessionControl()->actions().Step1->trigger();
    // One step is made first, so the run has entries and a report question would be possible.
    waitForPause(editor, 1);
    // Nothing is asked about a report of a window that is going, and no report is left behind.
    m_dialogs->message(closeQuestion, QMessageBox::Yes);
    editor->Close1Click();
    QTRY_VERIFY2_WITH_TIMEOUT(!editor, "the model window did not close", 20000);
    VERIFY_DIALOGS(*m_dialogs);
    // A question about the report could still come after the window is gone; the dialogs are
    // checked again once it has had time to.
    QTest::qWait(200);
    VERIFY_DIALOGS(*m_dialogs);
    QCOMPARE(reportTexts(*m_host), QStringList());
    QCOMPARE(m_host->area.subWindowList().size(), 0);
    QCOMPARE(childProcesses(), QByteArray());
}

void TestWatchSession::closeQuestionGoesWhenTheRunEnds()
{
    QPointer<TEditForm> editor = openAndWatch();
    waitForPause(editor, 0);
    // The run ends while the question is open: the question goes, unanswered, and the end's own
    // question follows alone. The window stays: a Yes given too late must not close it.
    m_dialogs->message(closeQuestion, QMessageBox::Yes).during([&] {
        editor->sessionControl()->actions().Continue1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!editor->sessionControl()->isActive(), 20000);
    });
    // Queued in advance as well, because both questions come and go within the single call to
    // Close1Click().
    m_dialogs->message(finishedQuestion, QMessageBox::No);
    editor->Close1Click();
    VERIFY_DIALOGS(*m_dialogs);
    // Exactly two boxes: the close question, which was withdrawn, and the question of the finished
    // run, which got its answer.
    QCOMPARE(m_dialogs->seen().size(), 2);
    QVERIFY2(m_dialogs->seen().at(0).withdrawn, "the close question was not withdrawn");
    QVERIFY(!m_dialogs->seen().at(1).withdrawn);
    QTest::qWait(200);
    // The guarded pointer would be null here if the scripted Yes had closed the window after all.
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(!editor->sessionControl()->isActive());
}

void TestWatchSession::textStaysAsItRuns()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    // Typing gives the editor something to undo, so a disabled Undo1 is the session's doing and
    // not that of an untouched text.
    QTest::keyClicks(editor->REdit(), "* note");
    QTest::keyClick(editor->REdit(), Qt::Key_Return);
    const QString typed = editor->document()->text();
    editor->sessionControl()->actions().Watch1->trigger();
    waitForPause(editor, 0);
    // Undo would change the text under the session: it is off, by menu and by key.
    editor->Edit1Click();
    QVERIFY(!editor->actions().Undo1->isEnabled());
    QTest::keyClick(editor->REdit(), Qt::Key_Z, Qt::ControlModifier);
    // A plain letter must be refused like Undo; the comparison that follows covers both keys.
    QTest::keyClicks(editor->REdit(), "x");
    QCOMPARE(editor->document()->text(), typed);
    QVERIFY(!editor->actions().Functions->isEnabled());
    QVERIFY(!editor->actions().Replace1->isEnabled());
    // Another window wrote over the status line; a key in this one says why again.
    m_host->panels[1].clear();
    QTest::keyClick(editor->REdit(), Qt::Key_Down);
    QCOMPARE(m_host->panels[1], QStringLiteral("Идёт наблюдение: текст модели не изменяется"));
    // The keys still move the caret, whose line is where F5 puts a stop point.
    QTest::keyClick(editor->REdit(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor->REdit(), Qt::Key_Down);
    QTest::keyClick(editor->REdit(), Qt::Key_Down);
    // Blocks are counted from 0: Ctrl+Home and two steps down end on the third line, number 2.
    QCOMPARE(editor->REdit()->textCursor().blockNumber(), 2);

    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
    // The line typed before the session still counts as a change, so the status goes back to that
    // and not to an unmodified text.
    QCOMPARE(m_host->panels[1], QStringLiteral("Изменён"));
    editor->Edit1Click();
    QVERIFY(editor->actions().Undo1->isEnabled());
    QVERIFY(editor->actions().Replace1->isEnabled());
}

void TestWatchSession::marginOnlyWhileNeeded()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    SessionControl *control = editor->sessionControl();
    // The left edge of the text area. The margin takes its room from there, so comparing this
    // value shows whether it takes any.
    const int textLeft = editor->REdit()->viewport()->x();
    // Neither a session nor a stop point: no margin at all.
    QVERIFY(!control->margin());
    editor->ShowLine(2);
    // The first stop point makes the margin; margin() gave null before. Taking the point off hides
    // it but does not delete it, so the later checks may use the pointer.
    control->actions().StopPoint1->trigger();
    QVERIFY(control->margin() && control->margin()->isVisible());
    const int withMarks = editor->REdit()->viewport()->x();
    QVERIFY(withMarks > textLeft);
    control->actions().StopPoint1->trigger();
    QVERIFY(!control->margin()->isVisible());
    QCOMPARE(editor->REdit()->viewport()->x(), textLeft);
    // A session adds the count columns.
    control->actions().Watch1->trigger();
    waitForPause(editor, 0);
    QVERIFY(control->margin()->isVisible());
    // Wider than with stop points alone, so the count columns take room of their own.
    QVERIFY(editor->REdit()->viewport()->x() > withMarks);
    // The margin fills exactly the strip between the editor's frame and its text: no gap and no
    // overlap.
    QCOMPARE(control->margin()->width(),
             editor->REdit()->viewport()->x() - editor->REdit()->contentsRect().left());
    // A click beside a line sets its stop point, a second one takes it off.
    const int line3 = editor->REdit()
                          ->cursorRect(QTextCursor(editor->document()->textDocument()->findBlockByNumber(2)))
                          .center()
                          .y();
    // The height was found in the text area and is used in the margin, which works because both
    // start at the same top edge. The line is the third, as blocks are counted from 0.
    QTest::mouseClick(control->margin(), Qt::LeftButton, {}, QPoint(2, line3));
    QCOMPARE(control->stopPointLines(), QList<int>{3});
    QTest::mouseClick(control->margin(), Qt::LeftButton, {}, QPoint(2, line3));
    QCOMPARE(control->stopPointLines(), QList<int>{});
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    control->actions().Abort1->trigger();
    waitForEnd(editor);
    QVERIFY(!control->margin()->isVisible());
    QCOMPARE(editor->REdit()->viewport()->x(), textLeft);
}

void TestWatchSession::toolBarFollowsTheActiveWindow()
{
    // Stored before the main form is made, so that the form finds a usable folder, with the
    // separator it needs, and does not ask for one.
    TestSettings::store().setValue(QStringLiteral("gpsspath"), m_host->gpss + u'/');
    TMainForm form;
    form.show();
    QToolBar *bar = form.sessionBar();
    TEditForm *watched = form.createEditor();
    watched->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    QVERIFY(bar->isHidden());
    watched->sessionControl()->actions().Watch1->trigger();
    waitForPause(watched, 0);
    QVERIFY(!bar->isHidden());
    QStringList captions;
    for (QAction *action : bar->actions())
        captions << action->text().remove(u'&');
    // The order matters beyond the looks, since tests press these buttons by index. The empty
    // caption at the end belongs to the label that shows where the run stands.
    QCOMPARE(captions, (QStringList{"Шаг", "Шаг N...", "Продолжить", "Пауза", "Прервать", "Точка остановки",
                                    "Состояние модели", "График", ""}));
    // The last one says where the run stands (on a screen narrower than the bar, behind its arrow).
    auto *where = bar->findChild<QLabel *>(QStringLiteral("stopInfo"));
    QVERIFY(where);
    QCOMPARE(where->text(), QStringLiteral("Остановлено: начало моделирования, строка 1, время 10"));
    // Another window without a session: no bar; back to the watched one: the bar again.
    TEditForm *other = form.createEditor();
    // Creating the window made it the active one, which alone is enough to hide the bar.
    QVERIFY(bar->isHidden());
    // The editor is the widget inside the MDI subwindow, so its parent is what the area has to
    // activate.
    form.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(watched->parentWidget()));
    QVERIFY(!bar->isHidden());
    // Its buttons are the window's commands.
    bar->actions().at(0)->trigger();
    waitForPause(watched, 1);
    // The label may lag behind the session, so the comparison is retried.
    QTRY_COMPARE(where->text(), QStringLiteral("Остановлено: шаг, строка 2, время 10"));
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    watched->sessionControl()->actions().Abort1->trigger();
    waitForEnd(watched);
    QVERIFY(bar->isHidden());
    Q_UNUSED(other);
}

void TestWatchSession::reportWindowKeepsTheToolBar()
{
    TestSettings::store().setValue(QStringLiteral("gpsspath"), m_host->gpss + u'/');
    TMainForm form;
    form.show();
    QToolBar *bar = form.sessionBar();
    // This local hides the model text of the same name above; here it is the window.
    TEditForm *model = form.createEditor();
    model->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    // A report of the model from an earlier run, and a window of another model.
    m_dialogs->message(finishedQuestion, QMessageBox::Yes);
    model->actions().Start1->trigger();
    VERIFY_DIALOGS(*m_dialogs);
    // The report window opened by the run is the active one at this point, which is how the test
    // gets hold of it.
    TEditForm *report = form.activeEditor();
    QVERIFY(report && !report->isModelMode());
    TEditForm *other = form.createEditor();
    form.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(model->parentWidget()));
    model->sessionControl()->actions().Watch1->trigger();
    waitForPause(model, 0);
    QVERIFY(!bar->isHidden());
    // The report active: the bar still serves its model's run, and its buttons step it.
    form.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(report->parentWidget()));
    QCOMPARE(form.activeEditor(), report);
    QVERIFY(!bar->isHidden());
    // The bar holds the model window's own actions, not copies, so they act on the model while the
    // report is in front.
    QCOMPARE(bar->actions(), model->sessionControl()->toolBarActions());
    bar->actions().at(0)->trigger();
    waitForPause(model, 1);
    // And so do its keys: F8 in the report, F5 there sets the model's stop point.
    QApplication::setActiveWindow(&form);
    report->REdit()->setFocus();
    // Key presses need the focus to have arrived, and that may take a few turns of the event loop.
    QTRY_COMPARE(QApplication::focusWidget(), report->REdit());
    QTest::keyClick(report->REdit(), Qt::Key_F8);
    waitForPause(model, 2);
    QTest::keyClick(report->REdit(), Qt::Key_F5);
    // Only the number of points is checked, as the caret's line in the model window is not set by
    // this test.
    QCOMPARE(model->sessionControl()->stopPointLines().size(), 1);
    QCOMPARE(report->sessionControl()->stopPointLines(), QList<int>{});
    // A window that is no report of the model: no bar.
    form.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(other->parentWidget()));
    QVERIFY(bar->isHidden());
    // The run's end takes the bar away from the report too.
    form.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(report->parentWidget()));
    QVERIFY(!bar->isHidden());
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    // The fifth button is Abort, by the order that toolBarFollowsTheActiveWindow() checks.
    bar->actions().at(4)->trigger();
    waitForEnd(model);
    QVERIFY(bar->isHidden());
}

void TestWatchSession::stopComesIntoSight()
{
    QFile file(m_root->filePath(QStringLiteral("long.gps")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The 200 comment lines push the model far below the first screen, so that the editor has to
    // scroll to show it.
    file.write(QByteArray("*\r\n").repeated(200) + model);
    file.close();
    TEditForm *editor = m_host->create();
    editor->LoadFile(file.fileName());
    const int seize = 203;
    editor->ShowLine(seize);
    editor->sessionControl()->actions().StopPoint1->trigger();
    editor->ShowLine(1);
    RichEdit *edit = editor->REdit();
    // Compares the line with those at the top and bottom edge of the text area, counted from 1.
    // The line at the bottom edge does not count as seen, because it may be cut off.
    const auto inSight = [edit](int line) {
        return edit->cursorForPosition(QPoint(0, 0)).blockNumber() + 1 <= line &&
               line < edit->cursorForPosition(QPoint(0, edit->viewport()->height() - 1)).blockNumber() + 1;
    };
    QVERIFY(!inSight(seize));
    editor->sessionControl()->actions().Watch1->trigger();
    waitForPause(editor, 0);
    // The user looks elsewhere while the run goes on.
    edit->verticalScrollBar()->setValue(0);
    // Makes sure that the scrolling took effect; otherwise the check after the stop would prove
    // nothing.
    QVERIFY(!inSight(seize));
    editor->sessionControl()->actions().Continue1->trigger();
    // The comment lines enter nothing, so the stop before SEIZE still comes after two entries,
    // GENERATE and QUEUE.
    waitForPause(editor, 2);
    QVERIFY(inSight(seize));
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
}

void TestWatchSession::exitAsksAboutTheSession()
{
    TestSettings::store().setValue(QStringLiteral("gpsspath"), m_host->gpss + u'/');
    // On the heap so that the test can destroy it by hand before it counts the processes.
    auto form = std::make_unique<TMainForm>();
    form->show();
    TEditForm *watched = form->createEditor();
    watched->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    watched->sessionControl()->actions().Watch1->trigger();
    waitForPause(watched, 0);
    m_dialogs->message(closeQuestion, QMessageBox::No);
    form->Exit1Click();
    QVERIFY2(m_dialogs->problems().isEmpty(), qPrintable(m_dialogs->problems()));
    QVERIFY(form->isVisible());
    // The No must leave both the program and the run as they were; the second try below starts
    // from the same session.
    QVERIFY(watched->sessionControl()->isActive());
    // Yes ends the program: its windows go, and the session's process with them.
    m_dialogs->message(closeQuestion, QMessageBox::Yes);
    form->Exit1Click();
    QVERIFY2(m_dialogs->problems().isEmpty(), qPrintable(m_dialogs->problems()));
    QVERIFY(!form->isVisible());
    // Destroyed before the count, so that a process outliving the windows would still be listed.
    form.reset();
    QCOMPARE(childProcesses(), QByteArray());
}

QTEST_MAIN(TestWatchSession)
#include "tst_watchsession.moc"
