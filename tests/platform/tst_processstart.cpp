/*
 * Runs small shell scripts in place of the GPSS programs and checks what ProcessStart::run() makes
 * of them: arguments, working directory, console window, exit status, abort and refusal to start.
 * run() blocks in its own event loop, so whatever must happen meanwhile is put on a timer before
 * the call. A failed QVERIFY in such a callback would leave just the callback, so problems there
 * are collected in m_checks and reported with VERIFY_CALLBACKS after the run. init() and cleanup()
 * give each data row a new folder and main window.
 */
#include "callbackchecks.h"
#include "consolewindow.h"
#include "fakeprograms.h"
#include "processstart.h"
#include "queuedevents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Counts how often the main window was hidden.
class HideCounter : public QObject
{
public:
    int hides = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        // False lets the event go on, so the window is still hidden as usual.
        return false;
    }
};

// Records that the application was asked to quit, however the request came (closing the last window
// posts one).
class QuitWatcher : public QObject
{
public:
    bool asked = false;
    // Installed on the application object, where the quit event is delivered. It only notes the
    // event and does not stop it.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Quit)
            asked = true;
        return false;
    }
};

enum class Refusal
{
    Missing,
    NotExecutable,
    Directory,
    // A program of that name lies in a PATH folder but not in the GPSS directory.
    OnlyOnPath,
    // The file may be executed but holds nothing that can run.
    NotAProgram
};
enum class Abort
{
    Button,
    Escape,
    CloseBox
};

} // namespace

// QtTest keeps the table's values in QVariant, which needs these types declared to Qt. The macro
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(Abort)
Q_DECLARE_METATYPE(ProcessStart::Outcome::End)

class TestProcessStart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void argumentsAndDirectory_data();
    void argumentsAndDirectory();
    void refusedStart_data();
    void refusedStart();
    void consoleWhileRunning();
    void exitStatus_data();
    void exitStatus();
    void abort_data();
    void abort();
    void applicationKeepsRunning();

private:
    // Runs program from the GPSS directory and calls during() once the console is up; a console that
    // never came is recorded in m_checks.
    ProcessStart::Outcome runWithConsole(const QString &program,
                                         const std::function<void(ConsoleWindow *)> &during = {});
    // Aborts a program still running long after, so that a faulty start can't hang the test; records
    // that it had to in m_checks.
    void abortLater();
    QString file(const QString &name) const { return m_dir + u'/' + name; }

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_dir; // with a blank in its name
    std::unique_ptr<QWidget> m_mainWindow;
    HideCounter m_hideCounter;
    CallbackChecks m_checks; // what went wrong in the callbacks that run inside the run's event loop
};

// Makes the state each row starts from: an empty folder, a visible main window and counters at
// zero.
void TestProcessStart::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The temporary folder may be reached through a symbolic link. With the canonical path, the
    // names built here agree with the directory that a program sees.
    const QDir root(QFileInfo(m_root->path()).canonicalFilePath());
    QVERIFY(root.mkdir(QStringLiteral("gpss dir")));
    m_dir = root.filePath(QStringLiteral("gpss dir"));
    m_mainWindow = std::make_unique<QWidget>();
    m_mainWindow->setWindowTitle(QStringLiteral("main"));
    m_mainWindow->show();
    m_hideCounter.hides = 0;
    // Installed after show(), with the counter at zero, so that just the hiding done by a run is
    // counted.
    m_mainWindow->installEventFilter(&m_hideCounter);
    m_checks = CallbackChecks();
}

void TestProcessStart::cleanup()
{
    m_mainWindow.reset();
    // Leaves the folder of the test, which is removed when init() replaces m_root.
    QDir::setCurrent(QDir::tempPath());
}

ProcessStart::Outcome TestProcessStart::runWithConsole(const QString &program,
                                                       const std::function<void(ConsoleWindow *)> &during)
{
    // Timers fire inside the run's own event loop, while the console is up; the run can only return
    // once they have.
    QWidget *main = m_mainWindow.get();
    // Shared: when the run opens no event loop, the timer fires after this function has returned.
    const auto called = std::make_shared<bool>(false);
    // The lambda holds copies of during and called, because it may outlive this call. With main as
    // its context it is dropped if the window is destroyed first.
    QTimer::singleShot(0, main, [this, main, during, called] {
        *called = true;
        auto *console = main->findChild<ConsoleWindow *>();
        if (!m_checks.check(console && console->isVisible(), QStringLiteral("the console was not up"))) {
            if (console)
                console->reject(); // ends the run now rather than at the 15 s net
            return;
        }
        if (during)
            during(console);
    });
    // Set before run(), since nothing after that call is reached while the program still runs.
    abortLater();
    const ProcessStart::Outcome outcome = ProcessStart::run(m_dir, m_dir, program, {}, main);
    // If the flag is still false, the timer never fired: run() returned without entering an event
    // loop, and none of the checks in during() took place.
    m_checks.check(*called, QStringLiteral("the run returned without showing its console"));
    return outcome;
}

void TestProcessStart::abortLater()
{
    QWidget *main = m_mainWindow.get();
    // The main window is the timer's context. cleanup() destroys the window, which cancels the
    // timer, so it can't close a console of a later test.
    QTimer::singleShot(15000, main, [this, main] {
        // No console means that the run is over and there is nothing to abort.
        if (auto *console = main->findChild<ConsoleWindow *>()) {
            m_checks.fail(QStringLiteral("the program still ran after 15 s; its console was closed"));
            console->reject();
        }
    });
}

void TestProcessStart::argumentsAndDirectory_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("none") << QStringList();
    QTest::newRow("model copy") << QStringList{"@$bank.gps"};
    QTest::newRow("blanks stay in one argument") << QStringList{"@$my bank.gps"};
    // The empty argument has to arrive as an argument and must not vanish from the list.
    QTest::newRow("several, one empty") << QStringList{"report.gps", "", "bank.rpt"};
    // These have to arrive letter for letter, which they would not if the command line went
    // through a shell.
    QTest::newRow("shell characters") << QStringList{"$HOME", "a;b", "*", "'\""};
    QTest::newRow("cyrillic") << QStringList{"модель.rpt"};
}

void TestProcessStart::argumentsAndDirectory()
{
    QFETCH(QStringList, arguments);
    const QString record = file(QStringLiteral("record.txt"));
    // The script writes its directory, the test variable and each argument on a line of its own,
    // then tries to read its input. It expects to find the input at its end: an input left open
    // would hold the script until the 15 second limit.
    QVERIFY(FakePrograms::writeScript(
        file(QStringLiteral("gpsspc.exe")),
        "{ printf '%s\\n' \"$PWD\" \"$ZELVAR_TEST_MARK\" \"$@\"\n"
        "  if read -r line; then echo \"stdin: $line\"; else echo 'stdin: end'; fi\n"
        "} > '" +
            record.toUtf8() + "'"));
    // Set in the test's own environment, so the script can show that it inherits it.
    qputenv("ZELVAR_TEST_MARK", "inherited");
    QDir::setCurrent(QDir::tempPath());

    // The program comes from the GPSS directory and runs wherever it is told.
    const QString workDir = m_root->path() + QStringLiteral("/work dir");
    // Differs from m_dir, where the program lies. This tells the two directory parameters of run()
    // apart.
    QVERIFY(QDir().mkpath(workDir));
    QWidget *main = m_mainWindow.get();
    abortLater();
    const ProcessStart::Outcome outcome =
        ProcessStart::run(m_dir, workDir, QStringLiteral("gpsspc.exe"), arguments, main);
    VERIFY_CALLBACKS(m_checks);
    QVERIFY(outcome.succeeded());

    QFile recorded(record);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(recorded.readAll()).split(u'\n');
    // The record ends with a line break, so splitting gives an empty last piece, which is taken
    // off here. An empty argument further up keeps its empty line.
    QCOMPARE(lines.takeLast(), QString());
    // For the row "model copy" the lines are the work directory, "inherited", "@$bank.gps" and
    // "stdin: end".
    QCOMPARE(lines, QStringList({QFileInfo(workDir).canonicalFilePath(), "inherited"}) + arguments +
                        QStringList{"stdin: end"});
    QCOMPARE(m_hideCounter.hides, 1);
    QVERIFY(main->isVisible());
    // The directory was meant for the program alone, so the application's own must be unchanged.
    QCOMPARE(QDir::currentPath(), QDir::tempPath());
}

void TestProcessStart::refusedStart_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<int>("code");

    // The code tells the reasons apart: 2 for a program not in the directory, even if PATH has
    // one, 5 for something there that may not be executed, and 193 for an executable file that is
    // no program.
    QTest::newRow("missing") << Refusal::Missing << 2;
    QTest::newRow("only on PATH") << Refusal::OnlyOnPath << 2;
    QTest::newRow("not executable") << Refusal::NotExecutable << 5;
    QTest::newRow("a directory") << Refusal::Directory << 5;
    QTest::newRow("not a program") << Refusal::NotAProgram << 193;
}

void TestProcessStart::refusedStart()
{
    QFETCH(Refusal, refusal);
    QFETCH(int, code);
    const QString program = QStringLiteral("gpsspc.exe");
    const QByteArray oldPath = qgetenv("PATH");
    switch (refusal) {
    case Refusal::Missing:
        break;
    case Refusal::OnlyOnPath: {
        QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("bin")));
        const QString bin = m_root->path() + QStringLiteral("/bin");
        QVERIFY(FakePrograms::writeScript(bin + u'/' + program, "exit 0"));
        // The folder is put in front, so a search through PATH would find this script first and
        // the start would wrongly succeed.
        qputenv("PATH", bin.toUtf8() + ':' + oldPath);
        break;
    }
    case Refusal::NotExecutable: {
        QVERIFY(FakePrograms::writeScript(file(program), "exit 0"));
        // Leaves read and write permission but takes away the right to execute.
        QVERIFY(QFile::setPermissions(file(program), QFile::ReadOwner | QFile::WriteOwner));
        break;
    }
    case Refusal::Directory:
        QVERIFY(QDir(m_dir).mkdir(program));
        break;
    case Refusal::NotAProgram: {
        QFile empty(file(program));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // An empty file with the right to execute passes a check for existence and permission, so
        // the refusal has to come from the attempt to start it.
        QVERIFY(empty.setPermissions(FakePrograms::executable));
        break;
    }
    }

    const ProcessStart::Outcome result =
        ProcessStart::run(m_dir, m_dir, program, {QStringLiteral("@$bank.gps")}, m_mainWindow.get());
    // Put back before the checks, because a failed one returns at once and would leave the changed
    // PATH to the tests that follow.
    qputenv("PATH", oldPath);

    QCOMPARE(result.end, ProcessStart::Outcome::End::NotStarted);
    QCOMPARE(result.code, code);
    // A refused start must not touch the windows: the main window was never hidden, not even
    // briefly, and no console is left behind.
    QCOMPARE(m_hideCounter.hides, 0);
    QVERIFY(m_mainWindow->isVisible());
    QVERIFY(!m_mainWindow->findChild<ConsoleWindow *>());
}

void TestProcessStart::consoleWhileRunning()
{
    const QString flag = file(QStringLiteral("done"));
    // Writes to both output streams, then waits for the file "done" in its directory. That keeps
    // the program running for as long as the callback looks at the console. The last line ends in
    // a carriage return and a line feed.
    QVERIFY(FakePrograms::writeScript(file(QStringLiteral("gpsspc.exe")),
                                      "echo 'Моделирование: строка 1'\n"
                                      "echo 'ошибка в строке 2' >&2\n"
                                      "while [ ! -e done ]; do sleep 0.05; done\n"
                                      "printf 'конец\\r\\n'"));
    // The callback only fills these in. They are checked after the run, when a failed check can
    // end the test itself.
    bool mainHidden = false;
    bool modal = false;
    QString caption;
    bool outputShown = false;
    QString finalText;
    ConsoleWindow *seenConsole = nullptr;
    const ProcessStart::Outcome result =
        runWithConsole(QStringLiteral("gpsspc.exe"), [&](ConsoleWindow *console) {
            seenConsole = console;
            mainHidden = !m_mainWindow->isVisible();
            modal = console->windowModality() == Qt::ApplicationModal;
            caption = console->windowTitle();
            auto *output = console->findChild<QPlainTextEdit *>(QStringLiteral("Output"));
            outputShown =
                output && output->isReadOnly() && QTest::qWaitFor([&] {
                    return output->toPlainText().contains(QStringLiteral("Моделирование: строка 1")) &&
                           output->toPlainText().contains(QStringLiteral("ошибка в строке 2"));
                });
            // Opening the file for writing creates it, and that lets the script go on. If it can't
            // be created the script would loop without end, so the console is closed.
            if (!m_checks.check(QFile(flag).open(QIODevice::WriteOnly),
                                QStringLiteral("cannot write the flag"))) {
                console->reject();
                return;
            }
            if (QTest::qWaitFor([&] { return console->text().contains(QStringLiteral("конец")); }))
                finalText = console->text();
        });

    VERIFY_CALLBACKS(m_checks);
    QVERIFY(result.succeeded());
    QVERIFY(mainHidden);
    QVERIFY(modal);
    QCOMPARE(caption, QStringLiteral("gpsspc.exe"));
    QVERIFY(outputShown);
    // The carriage return is not shown: "\r\n" from the program ends as a plain line break.
    QVERIFY2(finalText.endsWith(QStringLiteral("конец\n")), qPrintable(finalText));
    QVERIFY(seenConsole);
    QVERIFY(m_mainWindow->isVisible());
    QCOMPARE(m_hideCounter.hides, 1);
    // The window system activates the window in its own time, hence the retry.
    QTRY_COMPARE(QApplication::activeWindow(), m_mainWindow.get());
    QVERIFY(!m_mainWindow->findChild<ConsoleWindow *>());
}

void TestProcessStart::exitStatus_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<ProcessStart::Outcome::End>("end");
    QTest::addColumn<int>("code");

    using End = ProcessStart::Outcome::End;
    QTest::newRow("success") << QByteArray("exit 0") << End::Exited << 0;
    QTest::newRow("model errors") << QByteArray("echo errors; exit 1") << End::Exited << 1;
    QTest::newRow("status 3") << QByteArray("exit 3") << End::Exited << 3;
    // The script sends the signal to itself, $$ being its own process number. The code expected is
    // 0, the same as for success, so callers have to look at the end and not just at the code.
    QTest::newRow("crash") << QByteArray("kill -SEGV $$") << End::Crashed << 0;
    QTest::newRow("killed by someone else") << QByteArray("kill -KILL $$") << End::Crashed << 0;
}

void TestProcessStart::exitStatus()
{
    QFETCH(QByteArray, program);
    QFETCH(ProcessStart::Outcome::End, end);
    QFETCH(int, code);
    QVERIFY(FakePrograms::writeScript(file(QStringLiteral("gpsspc.exe")), program));
    abortLater();
    const ProcessStart::Outcome outcome =
        ProcessStart::run(m_dir, m_dir, QStringLiteral("gpsspc.exe"), {}, m_mainWindow.get());
    VERIFY_CALLBACKS(m_checks);
    QCOMPARE(outcome.end, end);
    QCOMPARE(outcome.code, code);
    // Success takes both a normal exit and status 0: status 3 fails on the code, a crash with code
    // 0 on the end.
    QCOMPARE(outcome.succeeded(), end == ProcessStart::Outcome::End::Exited && code == 0);
    QVERIFY(m_mainWindow->isVisible());
}

void TestProcessStart::abort_data()
{
    QTest::addColumn<Abort>("how");
    QTest::addColumn<QByteArray>("program");

    // The pid is written whole before the name appears, so whoever sees the file can read it.
    const QByteArray sleeper = "echo $$ > pid.tmp && mv pid.tmp pid\nexec sleep 1000";
    // Ignores the polite request to stop, so this row passes only if the abort goes on to stronger
    // means.
    const QByteArray stubborn =
        "echo $$ > pid.tmp && mv pid.tmp pid\ntrap '' TERM\nwhile :; do sleep 0.1; done";
    // A program that stops as asked and still reports an exit status of its own, like the simulator.
    const QByteArray tidy =
        "trap 'exit 2' TERM\necho $$ > pid.tmp && mv pid.tmp pid\nwhile :; do sleep 0.1; done";
    QTest::newRow("Прервать") << Abort::Button << sleeper;
    QTest::newRow("Esc") << Abort::Escape << sleeper;
    QTest::newRow("close box") << Abort::CloseBox << sleeper;
    QTest::newRow("Прервать, TERM ignored") << Abort::Button << stubborn;
    // The script answers the request with exit 2, yet the outcome has to be Aborted and not
    // Exited.
    QTest::newRow("Прервать, exits with a status") << Abort::Button << tidy;
}

void TestProcessStart::abort()
{
    QFETCH(Abort, how);
    QFETCH(QByteArray, program);
    QVERIFY(FakePrograms::writeScript(file(QStringLiteral("gpssrept.exe")), program));

    bool stillShownAfterAsking = false;
    QByteArray pid;
    const ProcessStart::Outcome result =
        runWithConsole(QStringLiteral("gpssrept.exe"), [&](ConsoleWindow *console) {
            // What is needed is the pid itself, not the file's name.
            const bool started = QTest::qWaitFor([&] {
                // The file may not be there at first. Until it is, pid stays empty and the wait
                // tries again.
                QFile pidFile(file(QStringLiteral("pid")));
                if (pidFile.open(QIODevice::ReadOnly))
                    pid = pidFile.readAll().trimmed();
                return !pid.isEmpty();
            });
            if (!m_checks.check(started, QStringLiteral("the program never wrote its pid"))) {
                // Without a pid the end of the program could not be checked, so the run is ended
                // here and the failure reported below.
                console->reject();
                return;
            }
            switch (how) {
            case Abort::Button: {
                auto *button = console->findChild<QPushButton *>(QStringLiteral("AbortBtn"));
                if (!m_checks.check(button && button->text() == QStringLiteral("Прервать"),
                                    QStringLiteral("no button \"Прервать\""))) {
                    console->reject();
                    return;
                }
                button->click();
                break;
            }
            case Abort::Escape:
                QTest::keyClick(console, Qt::Key_Escape);
                break;
            case Abort::CloseBox:
                console->close();
                break;
            }
            // Read straight after the request: the console has to stay until the program has
            // really ended, even when its close box was used.
            stillShownAfterAsking = console->isVisible();
        });

    VERIFY_CALLBACKS(m_checks);
    QVERIFY2(!pid.isEmpty(), "the program never wrote its pid");
    QCOMPARE(result.end, ProcessStart::Outcome::End::Aborted);
    QVERIFY(stillShownAfterAsking);
    // A process keeps its entry in /proc until its parent has collected its exit status, so the
    // program has to be both ended and waited for when run() returns.
    QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)),
             "the program still runs");
    QVERIFY(m_mainWindow->isVisible());
}

void TestProcessStart::applicationKeepsRunning()
{
    // While the console is up it is the only visible window; its going must not end the application.
    QVERIFY(FakePrograms::writeScript(file(QStringLiteral("gpsspc.exe")), "sleep 0.2"));
    QWidget *main = m_mainWindow.get();
    QuitWatcher quit;
    qApp->installEventFilter(&quit);
    ProcessStart::Outcome result;
    bool ranOn = false;
    // The run is started from inside exec(), because a quit request counts only while the
    // application's main loop is running.
    QTimer::singleShot(0, main, [&] {
        result = ProcessStart::run(m_dir, m_dir, QStringLiteral("gpsspc.exe"), {}, main);
        // A quit the console's going asked for is queued by now: delivered, it has arrived or never will.
        deliverQueuedEvents();
        ranOn = true;
        // Status 7 marks the way out that the test expects. A quit would end the loop with 0, and
        // the time limit below ends it with 8.
        QCoreApplication::exit(7);
    });
    // Does nothing if the loop has already ended, since the main window, its context, is destroyed
    // in cleanup().
    QTimer::singleShot(15000, main, [] { QCoreApplication::exit(8); });

    const int exitCode = QCoreApplication::exec();

    QVERIFY(result.succeeded());
    QVERIFY2(!quit.asked, "the console's going asked the application to quit");
    QVERIFY(ranOn);
    QCOMPARE(exitCode, 7);
    QVERIFY(main->isVisible());
}

QTEST_MAIN(TestProcessStart)
#include "tst_processstart.moc"
