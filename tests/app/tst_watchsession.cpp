// A model window's watched run with the bundled simulator: the session commands of the window's
// "Моделирование" menu, what they do to the window, and the report at the end.
#include "document.h"
#include "editoractions.h"
#include "editunit.h"
#include "fakehost.h"
#include "fakeprograms.h"
#include "modelsession.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "sessioncontrol.h"
#include "testsettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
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

const QString finishedQuestion = QStringLiteral("Моделирование завершено.\rСоздать отчёт?");
const QString abortedQuestion = QStringLiteral("Моделирование прервано.\rСоздать отчёт?");

QString builtGpss()
{
    return QStringLiteral(ZELVAR_GPSS_BIN);
}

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
    QStringList texts;
    for (QMdiSubWindow *sub : host.area.subWindowList(QMdiArea::CreationOrder)) {
        auto *editor = qobject_cast<TEditForm *>(sub->widget());
        if (editor && !editor->isModelMode())
            texts << editor->document()->text();
    }
    return texts;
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

private:
    // Opens the model in a window of a new host and starts its session.
    TEditForm *openAndWatch();
    void waitForPause(TEditForm *editor, qint64 entries);
    void waitForEnd(TEditForm *editor);

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestWatchSession::initTestCase()
{
    for (const char *program : {"/gpsspc.exe", "/gpssrept.exe"})
        QVERIFY2(QFileInfo(builtGpss() + QLatin1String(program)).isExecutable(),
                 qPrintable(builtGpss() + QLatin1String(program) + QStringLiteral(" is missing")));
}

void TestWatchSession::init()
{
    m_settings = std::make_unique<TestSettings>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString gpss = m_root->filePath(QStringLiteral("gpss"));
    QVERIFY(QDir().mkpath(gpss));
    for (const QString &program : {QStringLiteral("gpsspc.exe"), QStringLiteral("gpssrept.exe")})
        QVERIFY(FakePrograms::install(builtGpss() + u'/' + program, gpss + u'/' + program));
    QFile file(m_root->filePath(QStringLiteral("m.gps")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(model);
    file.close();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_host = std::make_unique<FakeHost>();
    m_host->gpss = gpss;
}

void TestWatchSession::cleanup()
{
    m_host.reset();
    m_dialogs.reset();
}

TEditForm *TestWatchSession::openAndWatch()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    editor->sessionControl()->actions().Watch1->trigger();
    return editor;
}

void TestWatchSession::waitForPause(TEditForm *editor, qint64 entries)
{
    SessionControl *control = editor->sessionControl();
    QTRY_VERIFY2_WITH_TIMEOUT(control->session() && control->session()->view().paused &&
                                  totalEntries(control->session()->view()) == entries &&
                                  control->actions().Step1->isEnabled(),
                              qPrintable(QStringLiteral("no pause after %1 entries").arg(entries)), 20000);
}

void TestWatchSession::waitForEnd(TEditForm *editor)
{
    QTRY_VERIFY2_WITH_TIMEOUT(!editor->sessionControl()->isActive() && m_dialogs->allAnswered(),
                              "the session did not end", 20000);
    QVERIFY2(m_dialogs->failures().isEmpty(), qPrintable(m_dialogs->failures().join('\n')));
}

void TestWatchSession::commandsHaveTheirKeys_data()
{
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
                           << "";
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
    QCOMPARE(action->text().remove(u'&'), caption);
    QCOMPARE(action->shortcut().toString(), keys);
    bool inMenu = false;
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
    QVERIFY2(m_host->panels[1].contains(QStringLiteral("наблюдение")), qPrintable(m_host->panels[1]));
    for (qint64 step = 1; step <= 3; ++step) {
        editor->sessionControl()->actions().Step1->trigger();
        waitForPause(editor, step);
    }
    const ModelSession::View view = editor->sessionControl()->session()->view();
    QList<qint64> entries;
    for (const ModelSession::BlockCount &block : view.blocks)
        entries << block.entries;
    QCOMPARE(entries, (QList<qint64>{1, 1, 1, 0, 0, 0, 0}));
    QCOMPARE(view.activeLine, 4);

    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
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
    const QStringList watched = reportTexts(*m_host);
    QCOMPARE(watched.size(), 1);

    m_dialogs->message(finishedQuestion, QMessageBox::Yes);
    editor->actions().Start1->trigger();
    QVERIFY2(m_dialogs->allAnswered(), "no question after Start");
    const QStringList both = reportTexts(*m_host);
    QCOMPARE(both.size(), 2);
    QVERIFY(!both.at(1).isEmpty());
    // The same report but for the time it was made.
    const auto withoutTime = [](const QString &report) {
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
    editor->sessionControl()->actions().Continue1->trigger();
    // The session's process, seen from the outside: a child of this test named after the simulator.
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    waitForEnd(editor);
    QProcess pgrep;
    pgrep.start(QStringLiteral("/usr/bin/pgrep"),
                {QStringLiteral("-P"), QString::number(QCoreApplication::applicationPid())});
    QVERIFY(pgrep.waitForFinished());
    QCOMPARE(pgrep.readAllStandardOutput().trimmed(), QByteArray());
}

void TestWatchSession::stopPointStaysWithItsLine()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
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
    report.write(model);
    report.close();
    TEditForm *editor = m_host->create();
    editor->LoadFile(report.fileName());
    editor->sessionControl()->actions().Watch1->trigger();
    QVERIFY(!editor->sessionControl()->isActive());
}

QTEST_MAIN(TestWatchSession)
#include "tst_watchsession.moc"
