// Runs that go wrong around the workbench, driven from the main window as a user drives them: the GPSS
// folder gone, a simulator that never ends, one that floods its console. Each gets its message, the
// workbench goes on working, and the model's text stays as it was.
#include "consolewindow.h"
#include "editunit.h"
#include "fakeprograms.h"
#include "mainunit.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "testsettings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <functional>

namespace {

const QString model = QStringLiteral("         GENERATE  10\n         TERMINATE 1\n         START     10");

// Calls watch() every few milliseconds while a run's own event loop goes on, until it returns true.
// Should the run never come back, the program it waits for is killed after a while (its pid is in
// pidFile) and the test fails with that message.
class RunWatcher : public QObject
{
public:
    RunWatcher(std::function<bool()> watch, QString pidFile)
        : m_watch(std::move(watch)), m_pidFile(std::move(pidFile))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (!m_done && m_watch())
                m_done = true;
        });
        m_poll.start(20);
        m_rescue.setSingleShot(true);
        connect(&m_rescue, &QTimer::timeout, this, [this] {
            stuck = true;
            QFile pid(m_pidFile);
            if (pid.open(QIODevice::ReadOnly))
                ::kill(pid.readAll().trimmed().toInt(), SIGKILL);
        });
        m_rescue.start(30000);
    }
    bool stuck = false;

private:
    std::function<bool()> m_watch;
    QString m_pidFile;
    QTimer m_poll;
    QTimer m_rescue;
    bool m_done = false;
};

bool processGone(const QString &pidFile)
{
    QFile pid(pidFile);
    if (!pid.open(QIODevice::ReadOnly))
        return false;
    const QByteArray number = pid.readAll().trimmed();
    return !number.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(number));
}

} // namespace

class TestHostileRuns : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_settings = std::make_unique<TestSettings>();
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        m_gpss = QFileInfo(m_root->path()).canonicalFilePath() + QStringLiteral("/gpss/");
        QVERIFY(QDir().mkpath(m_gpss));
        QVERIFY(FakePrograms::writeScript(m_gpss + QStringLiteral("gpsspc.exe"), "echo done"));
        QVERIFY(FakePrograms::writeScript(m_gpss + QStringLiteral("gpssrept.exe"), "exit 0"));
        TestSettings::store().setValue(QStringLiteral("gpsspath"), m_gpss);
        m_home = QDir::currentPath();
    }

    void cleanup() { QDir::setCurrent(m_home); }

    // The folder goes while the workbench runs: Ctrl+F9 says so and changes nothing; once the folder
    // is back, the next Ctrl+F9 runs.
    void gpssFolderRemoved()
    {
        ScriptedDialogs dialogs;
        TMainForm form;
        form.show();
        TEditForm *editor = form.createEditor();
        QTest::keyClicks(editor->REdit(), QStringLiteral("GENERATE 10"));
        QVERIFY(QDir(m_gpss).removeRecursively());

        dialogs.message(QStringLiteral("Не удаётся перейти в каталог GPSS '%1'").arg(m_gpss));
        editor->actions().Start1->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(editor->REdit()->toPlainText(), QStringLiteral("GENERATE 10"));
        QVERIFY(editor->isModified());
        QCOMPARE(QDir::currentPath(), m_home);
        QVERIFY(form.isVisible());

        QVERIFY(QDir().mkpath(m_gpss));
        QVERIFY(FakePrograms::writeScript(m_gpss + QStringLiteral("gpsspc.exe"), "echo done"));
        dialogs.message(QStringLiteral("Моделирование завершено.\rСоздать отчёт?"), QMessageBox::No);
        editor->actions().Start1->trigger();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(QDir::currentPath(), m_home);
    }

    // Abort in the console ends a simulator that would never end by itself; the question says so,
    // and the workbench is back with the model as it was.
    void neverEndingSimulatorIsAborted()
    {
        QVERIFY(FakePrograms::writeScript(m_gpss + QStringLiteral("gpsspc.exe"),
                                          "echo $$ > pid.tmp && mv pid.tmp pid\n"
                                          "echo 'Моделирование...'\n"
                                          "while :; do sleep 0.1; done"));
        ScriptedDialogs dialogs;
        dialogs.message(QStringLiteral("Моделирование прервано.\rСоздать отчёт?"), QMessageBox::No);
        TMainForm form;
        form.show();
        TEditForm *editor = form.createEditor();
        editor->REdit()->setPlainText(model);
        bool mainHidden = false;
        bool aborted = false;
        RunWatcher watcher(
            [&] {
                auto *console = form.findChild<ConsoleWindow *>();
                if (!console || !console->isVisible() ||
                    !console->text().contains(QStringLiteral("Моделирование...")))
                    return false;
                mainHidden = !form.isVisible();
                console->findChild<QPushButton *>(QStringLiteral("AbortBtn"))->click();
                aborted = true;
                return true;
            },
            m_gpss + QStringLiteral("pid"));
        editor->actions().Start1->trigger();

        QVERIFY2(!watcher.stuck, "the simulator was still running long after Abort");
        QVERIFY2(aborted, "the console never showed the simulator's output");
        VERIFY_DIALOGS(dialogs);
        QVERIFY(mainHidden);
        QVERIFY(form.isVisible());
        QVERIFY2(processGone(m_gpss + QStringLiteral("pid")), "the simulator still runs");
        QVERIFY(!QFileInfo::exists(m_gpss + QStringLiteral("$noname.gps")));
        QCOMPARE(editor->REdit()->toPlainText(), model);
        QCOMPARE(QDir::currentPath(), m_home);
    }

    void floodingSimulator_data()
    {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QString>("lastLineHas");
        QTest::newRow("lines") << QByteArray("exec yes 'строка вывода моделирования'")
                               << QStringLiteral("строка вывода моделирования");
        // No line break ever: the console breaks the line itself.
        QTest::newRow("one endless line")
            << QByteArray("exec tr '\\0' 'x' < /dev/zero") << QStringLiteral("x");
    }

    // Megabytes a second on the console: the window goes on answering (the watcher's timer comes
    // round, the Abort button works), keeps the last lines only and says so.
    void floodingSimulator()
    {
        QFETCH(QByteArray, program);
        QFETCH(QString, lastLineHas);
        QVERIFY(FakePrograms::writeScript(m_gpss + QStringLiteral("gpsspc.exe"),
                                          "echo $$ > pid.tmp && mv pid.tmp pid\n" + program));
        ScriptedDialogs dialogs;
        dialogs.message(QStringLiteral("Моделирование прервано.\rСоздать отчёт?"), QMessageBox::No);
        TMainForm form;
        form.show();
        TEditForm *editor = form.createEditor();
        editor->REdit()->setPlainText(model);
        qint64 linesSeen = 0;
        int shownLines = 0;
        int longestLine = 0;
        QString note;
        QString lastLine;
        RunWatcher watcher(
            [&] {
                auto *console = form.findChild<ConsoleWindow *>();
                if (!console || !console->isVisible() || console->linesSeen() < 3 * ConsoleWindow::keptLines)
                    return false;
                auto *label = console->findChild<QLabel *>(QStringLiteral("DroppedNote"));
                auto *output = console->findChild<QPlainTextEdit *>(QStringLiteral("Output"));
                if (!label->isVisible())
                    return false; // shown with the next batch of output
                linesSeen = console->linesSeen();
                note = label->text();
                const QStringList lines = output->toPlainText().split(u'\n');
                shownLines = int(lines.size());
                for (const QString &line : lines)
                    longestLine = qMax(longestLine, int(line.size()));
                lastLine = lines.size() > 1 ? lines.at(lines.size() - 2) : QString();
                console->findChild<QPushButton *>(QStringLiteral("AbortBtn"))->click();
                return true;
            },
            m_gpss + QStringLiteral("pid"));
        editor->actions().Start1->trigger();

        QVERIFY2(!watcher.stuck, "the flood was never seen through, or Abort did not end it");
        VERIFY_DIALOGS(dialogs);
        QVERIFY2(linesSeen >= 3 * ConsoleWindow::keptLines, qPrintable(QString::number(linesSeen)));
        QVERIFY2(shownLines <= ConsoleWindow::keptLines + 1, qPrintable(QString::number(shownLines)));
        QVERIFY2(longestLine <= ConsoleWindow::lineWidth, qPrintable(QString::number(longestLine)));
        QVERIFY2(lastLine.contains(lastLineHas), qPrintable(lastLine.left(80)));
        QCOMPARE(note, QStringLiteral("Вывод слишком велик: показаны только последние %1 строк.")
                           .arg(ConsoleWindow::keptLines));
        QVERIFY2(processGone(m_gpss + QStringLiteral("pid")), "the simulator still runs");
        QVERIFY(form.isVisible());
        QCOMPARE(editor->REdit()->toPlainText(), model);
        QCOMPARE(QDir::currentPath(), m_home);
    }

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_gpss;
    QString m_home;
};

QTEST_MAIN(TestHostileRuns)
#include "tst_hostileruns.moc"
