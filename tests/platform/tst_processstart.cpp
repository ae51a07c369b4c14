#include "consolewindow.h"
#include "fakeprograms.h"
#include "processstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <functional>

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
        return false;
    }
};

enum class Refusal
{
    Missing,
    NotExecutable,
    Directory,
    OnlyOnPath,
    NotAProgram
};
enum class Abort
{
    Button,
    Escape,
    CloseBox
};

} // namespace

Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(Abort)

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
    void abort_data();
    void abort();
    void applicationKeepsRunning();

private:
    // Runs program from the GPSS directory and calls during() once the console is up.
    int runWithConsole(const QString &program, const std::function<void(ConsoleWindow *)> &during = {});
    // Aborts a program still running long after, so that a faulty start can't hang the test.
    void abortLater();
    QString file(const QString &name) const { return m_dir + u'/' + name; }

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_dir; // with a blank in its name
    std::unique_ptr<QWidget> m_mainWindow;
    HideCounter m_hideCounter;
};

void TestProcessStart::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QDir root(QFileInfo(m_root->path()).canonicalFilePath());
    QVERIFY(root.mkdir(QStringLiteral("gpss dir")));
    m_dir = root.filePath(QStringLiteral("gpss dir"));
    m_mainWindow = std::make_unique<QWidget>();
    m_mainWindow->setWindowTitle(QStringLiteral("main"));
    m_mainWindow->show();
    m_hideCounter.hides = 0;
    m_mainWindow->installEventFilter(&m_hideCounter);
}

void TestProcessStart::cleanup()
{
    m_mainWindow.reset();
    QDir::setCurrent(QDir::tempPath());
}

int TestProcessStart::runWithConsole(const QString &program,
                                     const std::function<void(ConsoleWindow *)> &during)
{
    // Timers fire inside the run's own event loop, while the console is up; the run can only return
    // once they have.
    QWidget *main = m_mainWindow.get();
    QTimer::singleShot(0, main, [main, during] {
        auto *console = main->findChild<ConsoleWindow *>();
        if (console && console->isVisible() && during)
            during(console);
    });
    abortLater();
    return ProcessStart::run(m_dir, program, {}, main);
}

void TestProcessStart::abortLater()
{
    QWidget *main = m_mainWindow.get();
    QTimer::singleShot(15000, main, [main] {
        if (auto *console = main->findChild<ConsoleWindow *>())
            console->reject();
    });
}

void TestProcessStart::argumentsAndDirectory_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("none") << QStringList();
    QTest::newRow("model copy") << QStringList{"@$bank.gps"};
    QTest::newRow("blanks stay in one argument") << QStringList{"@$my bank.gps"};
    QTest::newRow("several, one empty") << QStringList{"report.gps", "", "bank.rpt"};
    QTest::newRow("shell characters") << QStringList{"$HOME", "a;b", "*", "'\""};
    QTest::newRow("cyrillic") << QStringList{"модель.rpt"};
}

void TestProcessStart::argumentsAndDirectory()
{
    QFETCH(QStringList, arguments);
    const QString record = file(QStringLiteral("record.txt"));
    QVERIFY(FakePrograms::writeScript(
        file(QStringLiteral("gpsspc.exe")),
        "{ printf '%s\\n' \"$PWD\" \"$ZELVAR_TEST_MARK\" \"$@\"\n"
        "  if read -r line; then echo \"stdin: $line\"; else echo 'stdin: end'; fi\n"
        "} > '" +
            record.toUtf8() + "'"));
    qputenv("ZELVAR_TEST_MARK", "inherited");
    QDir::setCurrent(QDir::tempPath());

    QWidget *main = m_mainWindow.get();
    abortLater();
    QCOMPARE(ProcessStart::run(m_dir, QStringLiteral("gpsspc.exe"), arguments, main), 0);

    QFile recorded(record);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(recorded.readAll()).split(u'\n');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines, QStringList({m_dir, "inherited"}) + arguments + QStringList{"stdin: end"});
    QCOMPARE(m_hideCounter.hides, 1);
    QVERIFY(main->isVisible());
    QCOMPARE(QDir::currentPath(), QDir::tempPath());
}

void TestProcessStart::refusedStart_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<int>("code");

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
        qputenv("PATH", bin.toUtf8() + ':' + oldPath);
        break;
    }
    case Refusal::NotExecutable: {
        QVERIFY(FakePrograms::writeScript(file(program), "exit 0"));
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
        QVERIFY(empty.setPermissions(FakePrograms::executable));
        break;
    }
    }

    const int result = ProcessStart::run(m_dir, program, {QStringLiteral("@$bank.gps")}, m_mainWindow.get());
    qputenv("PATH", oldPath);

    QCOMPARE(result, code);
    QCOMPARE(m_hideCounter.hides, 0);
    QVERIFY(m_mainWindow->isVisible());
    QVERIFY(!m_mainWindow->findChild<ConsoleWindow *>());
}

void TestProcessStart::consoleWhileRunning()
{
    const QString flag = file(QStringLiteral("done"));
    QVERIFY(FakePrograms::writeScript(file(QStringLiteral("gpsspc.exe")),
                                      "echo 'Моделирование: строка 1'\n"
                                      "echo 'ошибка в строке 2' >&2\n"
                                      "while [ ! -e done ]; do sleep 0.05; done\n"
                                      "printf 'конец\\r\\n'"));
    bool mainHidden = false;
    bool modal = false;
    QString caption;
    bool outputShown = false;
    QString finalText;
    ConsoleWindow *seenConsole = nullptr;
    const int result = runWithConsole(QStringLiteral("gpsspc.exe"), [&](ConsoleWindow *console) {
        seenConsole = console;
        mainHidden = !m_mainWindow->isVisible();
        modal = console->windowModality() == Qt::ApplicationModal;
        caption = console->windowTitle();
        auto *output = console->findChild<QPlainTextEdit *>(QStringLiteral("Output"));
        outputShown = output && output->isReadOnly() && QTest::qWaitFor([&] {
                          return output->toPlainText().contains(QStringLiteral("Моделирование: строка 1")) &&
                                 output->toPlainText().contains(QStringLiteral("ошибка в строке 2"));
                      });
        QFile(flag).open(QIODevice::WriteOnly);
        if (QTest::qWaitFor([&] { return console->text().contains(QStringLiteral("конец")); }))
            finalText = console->text();
    });

    QCOMPARE(result, 0);
    QVERIFY(mainHidden);
    QVERIFY(modal);
    QCOMPARE(caption, QStringLiteral("gpsspc.exe"));
    QVERIFY(outputShown);
    QVERIFY2(finalText.endsWith(QStringLiteral("конец\n")), qPrintable(finalText));
    QVERIFY(seenConsole);
    QVERIFY(m_mainWindow->isVisible());
    QCOMPARE(m_hideCounter.hides, 1);
    QTRY_COMPARE(QApplication::activeWindow(), m_mainWindow.get());
    QVERIFY(!m_mainWindow->findChild<ConsoleWindow *>());
}

void TestProcessStart::abort_data()
{
    QTest::addColumn<Abort>("how");
    QTest::addColumn<QByteArray>("program");

    const QByteArray sleeper = "echo $$ > pid\nexec sleep 1000";
    const QByteArray stubborn = "echo $$ > pid\ntrap '' TERM\nwhile :; do sleep 0.1; done";
    QTest::newRow("Прервать") << Abort::Button << sleeper;
    QTest::newRow("Esc") << Abort::Escape << sleeper;
    QTest::newRow("close box") << Abort::CloseBox << sleeper;
    QTest::newRow("Прервать, TERM ignored") << Abort::Button << stubborn;
}

void TestProcessStart::abort()
{
    QFETCH(Abort, how);
    QFETCH(QByteArray, program);
    QVERIFY(FakePrograms::writeScript(file(QStringLiteral("gpssrept.exe")), program));

    bool stillShownAfterAsking = false;
    const int result = runWithConsole(QStringLiteral("gpssrept.exe"), [&](ConsoleWindow *console) {
        if (!QTest::qWaitFor([&] { return QFile::exists(file(QStringLiteral("pid"))); }))
            return;
        switch (how) {
        case Abort::Button: {
            auto *button = console->findChild<QPushButton *>(QStringLiteral("AbortBtn"));
            if (!button || button->text() != QStringLiteral("Прервать"))
                return;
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
        stillShownAfterAsking = console->isVisible();
    });

    QCOMPARE(result, 0);
    QVERIFY(stillShownAfterAsking);
    QFile pidFile(file(QStringLiteral("pid")));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const QByteArray pid = pidFile.readAll().trimmed();
    QVERIFY(!pid.isEmpty());
    QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)),
             "the program still runs");
    QVERIFY(m_mainWindow->isVisible());
}

void TestProcessStart::applicationKeepsRunning()
{
    // While the console is up it is the only visible window; its going must not end the application.
    QVERIFY(FakePrograms::writeScript(file(QStringLiteral("gpsspc.exe")), "sleep 0.2"));
    QWidget *main = m_mainWindow.get();
    int result = -1;
    bool ranOn = false;
    QTimer::singleShot(0, main, [&] {
        result = ProcessStart::run(m_dir, QStringLiteral("gpsspc.exe"), {}, main);
        QTimer::singleShot(300, main, [&] {
            ranOn = true;
            QCoreApplication::exit(7);
        });
    });
    QTimer::singleShot(15000, main, [] { QCoreApplication::exit(8); });

    const int exitCode = QCoreApplication::exec();

    QCOMPARE(result, 0);
    QVERIFY(ranOn);
    QCOMPARE(exitCode, 7);
    QVERIFY(main->isVisible());
}

QTEST_MAIN(TestProcessStart)
#include "tst_processstart.moc"
