// The Experiment command in a real model window: the dialog, the progress in the console, the summary
// window, the abort button, and the experiment prepared for a cluster instead.
#include "callbackchecks.h"
#include "clustercommandswindow.h"
#include "clusterexperiment.h"
#include "consolewindow.h"
#include "cp1251.h"
#include "editunit.h"
#include "experimentdialog.h"
#include "experimenthelp.h"
#include "fakehost.h"
#include "fakeprograms.h"
#include "helprecorder.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "testsettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include <signal.h>

namespace {

// Runs the Experiment command from a model window and plays the user while it blocks. Triggering
// the action returns after its modal dialogs have closed, so a test first sets up a Driver, whose
// step is called from the command's own event loop to fill in dialogs, sample the console or press
// buttons. What the step finds goes into CallbackChecks and local variables, which the test
// examines once the command has returned. init() gives each test an empty GPSS directory and a
// fresh model file; a test then puts in the built simulator, a shell script or nothing.
const QByteArray model = "* M/M/1\r\n"
                         "         GENERATE  100,50\r\n"
                         "         SEIZE     MACH\r\n"
                         "         ADVANCE   80,40\r\n"
                         "         RELEASE   MACH\r\n"
                         "         TERMINATE 1\r\n"
                         "         START     500\r\n"
                         "         END\r\n";

// Runs step on every pass of the event loop while a modal command runs; the step says when it is done.
class Driver : public QObject
{
public:
    // The timer starts here but first fires when an event loop runs, which is inside the command
    // triggered afterwards. Steps capture the test's locals by reference, so a Driver must be
    // declared after them: it is then destroyed first and cannot call a step whose variables are
    // gone.
    explicit Driver(std::function<bool()> step) : m_step(std::move(step))
    {
        // Interval 0 fires whenever the loop has dealt with its waiting events, so the step polls
        // without holding up the command.
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_step())
                m_timer.stop();
        });
        m_timer.start();
    }

private:
    std::function<bool()> m_step;
    QTimer m_timer;
};

// Sets up the experiment dialog as setUp says and presses OK; a dialog without its controls is
// recorded and cancelled, so that the command returns at once.
void answerDialog(ExperimentDialog *dialog, CallbackChecks &checks,
                  const std::function<void(QSpinBox *, QComboBox *, QSpinBox *)> &setUp)
{
    // The controls are found by object name, so renaming one in the dialog ends up in the failure
    // below.
    auto *replications = dialog->findChild<QSpinBox *>(QStringLiteral("ReplicationsEdit"));
    auto *confidence = dialog->findChild<QComboBox *>(QStringLiteral("ConfidenceBox"));
    auto *atOnce = dialog->findChild<QSpinBox *>(QStringLiteral("AtOnceEdit"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    if (!checks.check(replications && confidence && atOnce && buttons &&
                          buttons->button(QDialogButtonBox::Ok),
                      QStringLiteral("the experiment dialog lacks its controls"))) {
        // Without this the command would wait in the dialog for good and the test would hang
        // instead of failing. The return keeps the null pointers from being used.
        dialog->reject();
        return;
    }
    setUp(replications, confidence, atOnce);
    buttons->button(QDialogButtonBox::Ok)->click();
}

// How many of the runs that wrote their process number into folder still live.
int runsAlive(const QString &folder)
{
    int alive = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // An empty file, from a run that has not yet written its number, gives 0. It must not
        // reach kill(), where process 0 means the caller's own process group and would look alive.
        const int pid = file.readAll().trimmed().toInt();
        // Signal 0 sends nothing and just asks whether the process exists. A process that has
        // ended still counts until its parent has collected it.
        if (pid > 0 && ::kill(pid, 0) == 0)
            ++alive;
    }
    return alive;
}

// Finds the first visible top-level window of type T, or null. Hidden windows are passed over, so
// a console that exists but is not yet shown is not taken for a running one.
template <typename T> T *visibleTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<T *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace

class TestExperimentWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The scratch folder is not emptied here, so
    // experiment folders left behind by one test would also show up in a later test's check.
    void init()
    {
        QVERIFY(m_temp.isValid());
        // The path ends in a slash, so file names are appended to it directly. The space in it,
        // and the space and Cyrillic letters in the model's name, put the quoting and encoding of
        // paths to the test.
        m_gpss = m_temp.path() + QStringLiteral("/gpss dir/");
        QDir(m_gpss).removeRecursively(); // each test starts from an empty GPSS directory
        QVERIFY(QDir().mkpath(m_gpss));
        // Replications' folders go here, so the test sees every one of them (among the tests' own).
        m_scratch = m_temp.path() + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(m_scratch));
        // Qt takes its temporary folder from TMPDIR on Unix. cleanup() unsets it again, also after
        // a failed test.
        qputenv("TMPDIR", m_scratch.toLocal8Bit());
        m_modelPath = m_temp.path() + QStringLiteral("/мой банк.gps");
        QFile file(m_modelPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(model);
    }
    void cleanup() { qunsetenv("TMPDIR"); }

    void commandSitsBesideStart()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        editor->LoadFile(m_modelPath);
        // The menu is taken by position. value() in the next lines gives null for a missing entry,
        // so a short menu fails the comparison and does not crash.
        QMenu *design = editor->menus().at(3);
        QCOMPARE(design->actions().value(0), editor->actions().Start1);
        QCOMPARE(design->actions().value(1), editor->actions().Experiment1);
        QCOMPARE(editor->actions().Experiment1->text(), QStringLiteral("&Эксперимент..."));
        QVERIFY(editor->actions().Experiment1->isEnabled());
    }

    void dialogProgressAndSummaryWindow()
    {
        // Here the simulator from the build is used, so the figures in the summary come from real
        // runs of the model.
        QVERIFY2(FakePrograms::install(QStringLiteral(ZELVAR_GPSS_BIN "/gpsspc.exe"),
                                       m_gpss + QStringLiteral("gpsspc.exe")),
                 "the build's gpsspc.exe is missing from " ZELVAR_GPSS_BIN);
        TestSettings settings;
        FakeHost host;
        host.gpss = m_gpss;
        TEditForm *editor = host.create();
        editor->LoadFile(m_modelPath);

        QString defaults;
        QStringList consoleTexts;
        QStringList progress;
        QString consoleTitle;
        CallbackChecks checks;
        // This step keeps returning false, so it goes on sampling from the dialog through to the
        // end of the experiment.
        Driver driver([&] {
            if (auto *dialog = qobject_cast<ExperimentDialog *>(QApplication::activeModalWidget())) {
                answerDialog(dialog, checks,
                             [&](QSpinBox *replications, QComboBox *confidence, QSpinBox *atOnce) {
                                 // The defaults are read before they are changed, packed into one
                                 // string to be compared after the command.
                                 defaults = QStringLiteral("%1 %2 %3 %4..%5")
                                                .arg(replications->value())
                                                .arg(confidence->currentText())
                                                .arg(atOnce->value())
                                                .arg(replications->minimum())
                                                .arg(replications->maximum());
                                 replications->setValue(3);
                                 confidence->setCurrentIndex(confidence->findText(QStringLiteral("90 %")));
                                 atOnce->setValue(2);
                             });
                return false;
            }
            if (auto *console = visibleTopLevel<ConsoleWindow>()) {
                consoleTitle = console->windowTitle();
                // The step sees the same text many times over; a text is kept when it differs from
                // the last one, so first() is what the console opened with.
                if (consoleTexts.isEmpty() || consoleTexts.last() != console->text())
                    consoleTexts << console->text();
                if (auto *bar = console->findChild<QProgressBar *>(QStringLiteral("Progress"));
                    bar && bar->isVisible() && (progress.isEmpty() || progress.last() != bar->text()))
                    progress << bar->text();
            }
            return false;
        });
        editor->actions().Experiment1->trigger();

        VERIFY_CALLBACKS(checks);
        QVERIFY2(!defaults.isEmpty(), "the experiment dialog never came");
        // With 8 threads the expected text is "10 95 % 8 2..1000". The bare percent sign is no
        // place marker for arg(), as no digit follows it.
        QCOMPARE(defaults, QStringLiteral("10 95 % %1 2..1000").arg(QThread::idealThreadCount()));
        QCOMPARE(consoleTitle, QStringLiteral("Эксперимент: мой банк.gps"));
        // The console must speak of the 3 replications set in the dialog, not of the default 10.
        QVERIFY2(!consoleTexts.isEmpty() && consoleTexts.first().startsWith(QStringLiteral("Прогонов: 3")),
                 qPrintable(consoleTexts.join(u'|')));
        // The progress is a bar, not a line per replication.
        QVERIFY2(!consoleTexts.join(u'|').contains(QStringLiteral("Прогон 1 из 3")),
                 qPrintable(consoleTexts.join(u'|')));
        // value(0) gives an empty string if the bar was never seen, so that case fails here with a
        // message.
        QVERIFY2(progress.value(0).startsWith(QStringLiteral("Прогонов: 0 из 3")),
                 qPrintable(progress.join(u'|')));

        // The list is in order of creation: the model window first, the summary last.
        const QList<QMdiSubWindow *> windows = host.area.subWindowList();
        QCOMPARE(windows.size(), 2);
        auto *summary = qobject_cast<TEditForm *>(windows.last()->widget());
        QVERIFY(summary);
        QCOMPARE(summary->windowTitle(), QStringLiteral("мой банк.exp.rpt"));
        QVERIFY(summary->REdit()->isReadOnly());
        QVERIFY(!summary->actions().Experiment1->isEnabled());
        const QString text = summary->REdit()->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Прогонов: 3, использовано в расчёте: 3.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("90 %")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("FACILITY MACH UTIL.")), qPrintable(text));
        QVERIFY(host.calls.contains(QStringLiteral("tile")));

        // On disk in the run folder, in code page 1251 with CR LF, like every report.
        QFile file(m_gpss + QStringLiteral("мой банк.exp.rpt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains(Cp1251::encode(QStringLiteral("ЭКСПЕРИМЕНТ: мой банк.gps\r\n"))));
        // Equal counts mean that no line feed stands without its carriage return.
        QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
        // The names are joined and compared with an empty text so that a failure prints the
        // folders left behind.
        QCOMPARE(QDir(m_scratch)
                     .entryList({QStringLiteral("zelvar-experiment-*")}, QDir::AllEntries | QDir::Hidden)
                     .join(u','),
                 QString());

        // The summary belongs to the model window.
        QPointer<TEditForm> owned = summary;
        // From here on editor points to a deleted window and must not be used. The summary may go
        // later, from the event loop, so the next line waits up to 5 s for it.
        delete windows.first();
        QTRY_VERIFY2_WITH_TIMEOUT(owned.isNull(), "the summary outlives its model window", 5000);
    }

    // A model with errors stops at the first replication; its summary lists the errors, and a
    // double-click on one leads to the model's line, as in a run's report.
    void modelWithErrorsGetsItsErrorsLinked()
    {
        QVERIFY(FakePrograms::writeScript(
            m_gpss + QStringLiteral("gpsspc.exe"),
            "printf 'ZELVAR-GPSS-RESULTS\\t1\\nMODEL\\tm\\nERROR\\t4\\tнеизвестная операция SEIZ\\n"
            "END\\t0\\n' > report.gps; exit 1"));
        TestSettings settings;
        FakeHost host;
        host.gpss = m_gpss;
        TEditForm *editor = host.create();
        editor->LoadFile(m_modelPath);
        CallbackChecks checks;
        Driver driver([&] {
            if (auto *dialog = qobject_cast<ExperimentDialog *>(QApplication::activeModalWidget())) {
                answerDialog(dialog, checks, [](QSpinBox *replications, QComboBox *, QSpinBox *atOnce) {
                    // Eight replications, four at once, give the same error every chance to be
                    // listed more than once.
                    replications->setValue(8);
                    atOnce->setValue(4);
                });
                // The dialog is the one thing to answer, so the driver stops here.
                return true;
            }
            return false;
        });
        editor->actions().Experiment1->trigger();
        VERIFY_CALLBACKS(checks);

        const QList<QMdiSubWindow *> windows = host.area.subWindowList();
        QCOMPARE(windows.size(), 2);
        auto *summary = qobject_cast<TEditForm *>(windows.last()->widget());
        QVERIFY(summary);
        const QString text = summary->REdit()->toPlainText();
        // Once, however many replications were asked for (the seeds' line comes after line 4, just
        // before START, so the line is the model's own).
        QVERIFY2(text.count(QStringLiteral("Строка 4: неизвестная операция SEIZ")) == 1, qPrintable(text));
        // No replication succeeded, so there is no interval to explain.
        QVERIFY2(!text.contains(QStringLiteral("Стьюдента")), qPrintable(text));
        QVERIFY(!summary->actions().Charts1->isEnabled());

        summary->actions().NextError1->trigger();
        QCOMPARE(host.area.activeSubWindow()->widget(), editor);
        // blockNumber() counts from 0, the message's lines from 1.
        QCOMPARE(editor->REdit()->textCursor().blockNumber() + 1, 4);
    }

    // The abort button ends the experiment at once; Esc asks first, and only Yes ends it. An ended
    // experiment says so.
    void abortFromTheConsole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("Esc, Yes") << "esc yes";
        QTest::newRow("Esc, No, then the button") << "esc no";
    }

    void abortFromTheConsole()
    {
        QFETCH(QString, how);
        const QString fake = m_gpss + QStringLiteral("gpsspc.exe");
        // Each lasting run of the script below leaves a file here, named after its run folder and
        // holding its process number. exec puts sleep in the shell's place under the same number,
        // so the number recorded by the shell is that of the process to be stopped.
        const QString started = m_temp.path() + QStringLiteral("/started");
        QDir(started).removeRecursively(); // each case counts its own runs
        QVERIFY(QDir().mkpath(started));
        // The first run, which runs alone, ends at once with a good report; the later ones go on.
        QVERIFY(FakePrograms::writeScript(
            fake, "case \"$PWD\" in\n"
                  "*/run-0001) printf 'ZELVAR-GPSS-RESULTS\\t1\\nMODEL\\tm\\nREPORT\\t1\\n"
                  "CLOCK\\t0\\t100\\t1\\t1\\t0\\t0\\nENDREPORT\\nEND\\t0\\n' > report.gps; exit 0 ;;\n"
                  "esac\n"
                  "echo $$ > \"" +
                      started.toLocal8Bit() + "/$(basename \"$PWD\")\"\nexec sleep 60"));
        TestSettings settings;
        FakeHost host;
        host.gpss = m_gpss;
        TEditForm *editor = host.create();
        editor->LoadFile(m_modelPath);
        const QString question = QStringLiteral(
            "Прервать эксперимент? Идущие прогоны будут остановлены, сводка не будет составлена.");
        ScriptedDialogs dialogs;
        // Pressing the button asks nothing; the question is expected in the two Esc cases alone.
        if (how != QLatin1String("button"))
            dialogs.message(question, how == QLatin1String("esc yes") ? QMessageBox::Yes : QMessageBox::No);
        // The count is 1 of 10 because run-0001 finishes by itself, the other runs sleep for 60 s,
        // and the dialog's default of ten replications is left as it is.
        dialogs.message(
            QStringLiteral("Эксперимент прерван: прогонов завершено 1 из 10, сводка не составлена."));

        bool clicked = false;
        CallbackChecks checks;
        QElapsedTimer sinceConsole;
        QElapsedTimer sinceNo;
        Driver driver([&] {
            if (auto *dialog = qobject_cast<ExperimentDialog *>(QApplication::activeModalWidget())) {
                // With two at once, two sleeping runs follow the first one and fill both places,
                // which is the state the abort waits for.
                answerDialog(dialog, checks,
                             [](QSpinBox *, QComboBox *, QSpinBox *atOnce) { atOnce->setValue(2); });
                return false;
            }
            auto *console = visibleTopLevel<ConsoleWindow>();
            if (!console)
                return false;
            if (!sinceConsole.isValid())
                sinceConsole.start();
            // Abort once both runs are going; runs that never start are not waited for past reason.
            const qsizetype running = QDir(started).entryList(QDir::Files).size();
            // The files count runs that have started, and the first run leaves none, so 2 means
            // that both sleeping runs are under way.
            const bool ready = running == 2;
            if (!ready && sinceConsole.elapsed() < 20000)
                return false;
            // After the time limit the failure is noted, but the abort is still carried out, so
            // that the command returns and the test can report it.
            if (!ready)
                checks.fail(QStringLiteral("%1 of 2 runs going 20 s after the console came").arg(running));
            auto *abort = console->findChild<QPushButton *>(QStringLiteral("AbortBtn"));
            if (!checks.check(abort, QStringLiteral("the console has no abort button"))) {
                console->reject();
                return true;
            }
            if (how == QLatin1String("esc yes")) {
                QTest::keyClick(console, Qt::Key_Escape);
                clicked = ready;
                return true;
            }
            if (how == QLatin1String("esc no")) {
                // This case takes several passes: the first sends Esc, which is answered No, and
                // starts the clock; later ones wait 500 ms, check that both runs live, and then go
                // on to the button.
                if (!sinceNo.isValid()) {
                    QTest::keyClick(console, Qt::Key_Escape);
                    sinceNo.start();
                    return false;
                }
                // Answered No: the runs go on, long after an abort would have ended them.
                if (sinceNo.elapsed() < 500)
                    return false;
                if (!checks.check(runsAlive(started) == 2, QStringLiteral("the runs ended after No")))
                    return true;
            }
            abort->click();
            // Set from ready, so an abort made after the time limit does not count as the one the
            // test wanted.
            clicked = ready;
            return true;
        });
        editor->actions().Experiment1->trigger();

        VERIFY_CALLBACKS(checks);
        VERIFY_DIALOGS(dialogs);
        QVERIFY2(clicked, "the console never came, or the runs ended before the abort");
        // The model window is alone: an aborted experiment opens no summary, and the next check
        // finds none on disk.
        QCOMPARE(host.area.subWindowList().size(), 1);
        QVERIFY(!QFileInfo::exists(m_gpss + QStringLiteral("мой банк.exp.rpt")));
        QCOMPARE(QDir(m_scratch)
                     .entryList({QStringLiteral("zelvar-experiment-*")}, QDir::AllEntries | QDir::Hidden)
                     .join(u','),
                 QString());
        // Still two files after the abort: the places freed by the stopped runs were not filled
        // with further replications.
        QCOMPARE(QDir(started).entryList(QDir::Files).size(), 2);
    }

    // "Для кластера..." prepares the window's text (saved or not) with the dialog's choice in the folder
    // the user picks, closes the dialog, and shows the commands that submit that folder; nothing runs.
    void clusterButtonPreparesTheFolder()
    {
        TestSettings settings;
        FakeHost host;
        host.gpss = m_gpss; // no simulator there: nothing is to run
        TEditForm *editor = host.create();
        editor->LoadFile(m_modelPath);
        // The model ends with a line break, so the text typed at the end stands on a line of its
        // own. It is not saved, which lets the copies show whether they came from the window or
        // from the disk.
        editor->REdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->REdit(), QStringLiteral("* not saved yet"));
        const QString place = m_temp.path() + QStringLiteral("/кластер 1");
        ScriptedDialogs dialogs;
        dialogs.folder(place);

        CallbackChecks checks;
        bool clicked = false;
        bool closedCommands = false;
        QElapsedTimer sinceClick;
        QString commands;
        // The step goes through three states: press the button once, wait for the commands window,
        // and close it. Meeting the experiment dialog again after that is a failure.
        Driver driver([&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<ExperimentDialog *>(modal)) {
                if (!clicked) {
                    clicked = true;
                    sinceClick.start();
                    clickCluster(dialog, checks, 4, 99);
                } else if (closedCommands) {
                    checks.fail(QStringLiteral("the experiment dialog stayed after its commands"));
                    dialog->reject();
                } else if (!dialogs.failures().isEmpty() || sinceClick.elapsed() > 20000) {
                    // Rejecting the dialog after a failed or missing answer lets the command
                    // return, so the failure gets reported.
                    checks.fail(QStringLiteral("no commands within 20 s of the press"));
                    dialog->reject();
                }
            } else if (auto *window = qobject_cast<ClusterCommandsWindow *>(modal)) {
                auto *text = window->findChild<QPlainTextEdit *>(QStringLiteral("ClusterCommandsText"));
                if (checks.check(text && text->isReadOnly() &&
                                     text->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard),
                                 QStringLiteral("the commands are not a read-only, selectable text")))
                    commands = text->toPlainText();
                // Set before the window closes, so the next pass already knows that the experiment
                // dialog should be gone too.
                closedCommands = true;
                window->reject();
            }
            return false;
        });
        editor->actions().Experiment1->trigger();

        VERIFY_CALLBACKS(checks);
        VERIFY_DIALOGS(dialogs);
        QVERIFY2(!commands.isEmpty(), "the commands never came");
        // The space at the end keeps a longer range such as 1-40 from matching.
        QVERIFY2(commands.contains(QStringLiteral("--array=1-4 ")), qPrintable(commands));
        // The folder's name has a space in it, so the shell needs it in quotes.
        QVERIFY2(commands.contains(QStringLiteral("'") + place + QStringLiteral("'")), qPrintable(commands));
        QVERIFY2(commands.contains(QStringLiteral(" --runs '") + place + QStringLiteral("'")),
                 qPrintable(commands));
        // Where the job files of this program would be installed, beside its own folder.
        QVERIFY2(commands.contains(QStringLiteral("/zelvar/cluster/experiment.sbatch'")),
                 qPrintable(commands));

        // The description is read back from the folder, which shows that the choices made in the
        // dialog, 4 and 99, went to disk.
        const ClusterExperiment::Description d = ClusterExperiment::read(place);
        QCOMPARE(d.model, QStringLiteral("мой банк.gps"));
        QCOMPARE(d.replications, 4);
        QCOMPARE(d.confidence, 99);
        // The copies lie in folders numbered from 1, and folder 5 must not exist. Each has to hold
        // the unsaved line, with CR LF before it, and the seeds' statement.
        for (int k = 1; k <= 4; ++k) {
            QFile copy(place + QStringLiteral("/%1/$мой банк.gps").arg(k));
            QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(copy.fileName()));
            const QByteArray bytes = copy.readAll();
            QVERIFY2(bytes.contains("\r\n* not saved yet") && bytes.contains("RMULT"), bytes.constData());
        }
        QVERIFY(!QFileInfo::exists(place + QStringLiteral("/5")));
        QCOMPARE(host.area.subWindowList().size(), 1);
    }

    // A folder of the user's own is refused with a message, loses nothing, and the dialog stays.
    void clusterButtonRefusesAFolderOfOtherFiles()
    {
        TestSettings settings;
        FakeHost host;
        host.gpss = m_gpss;
        TEditForm *editor = host.create();
        editor->LoadFile(m_modelPath);
        const QString place = m_temp.path() + QStringLiteral("/мои файлы");
        // The folder is made to look like an experiment's: a subfolder 1, as for the first
        // replication, and a file named like the summary. The user's files inside must still lead
        // to the refusal.
        QVERIFY(QDir().mkpath(place + QStringLiteral("/1")));
        for (const QString &name : {QStringLiteral("/1/notes.txt"), QStringLiteral("/мой банк.exp.rpt")}) {
            QFile file(place + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("mine");
        }
        ScriptedDialogs dialogs;
        dialogs.folder(place).message(QString());

        CallbackChecks checks;
        bool clicked = false;
        bool openAfterRefusal = false;
        QElapsedTimer sinceClick;
        Driver driver([&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *window = qobject_cast<ClusterCommandsWindow *>(modal)) {
                checks.fail(QStringLiteral("commands shown for a refused place"));
                window->reject();
                return false;
            }
            auto *dialog = qobject_cast<ExperimentDialog *>(modal);
            if (!dialog)
                return false;
            if (!clicked) {
                clicked = true;
                sinceClick.start();
                clickCluster(dialog, checks, 3, 95);
                return false;
            }
            // Two dialogs are expected, the choice of the folder and the refusal. Until both have
            // been seen the step keeps waiting, for at most 20 s.
            if (dialogs.seen().size() < 2 && sinceClick.elapsed() < 20000)
                return false;
            // Getting here with the experiment dialog as the active modal window shows that it
            // outlived the refusal.
            openAfterRefusal = dialogs.seen().size() == 2;
            dialog->reject();
            return true;
        });
        editor->actions().Experiment1->trigger();

        VERIFY_CALLBACKS(checks);
        VERIFY_DIALOGS(dialogs);
        QVERIFY2(openAfterRefusal, "no refusal within 20 s of the press, or the dialog closed");
        // value(1) is the second dialog seen, the message after the choice of the folder.
        const Dialogs::Message refusal = dialogs.seen().value(1).message;
        QCOMPARE(refusal.caption, QStringLiteral("Error"));
        QVERIFY2(refusal.text.contains(place) && refusal.text.contains(QStringLiteral("уже есть файлы")),
                 qPrintable(refusal.text));
        // The listings are compared whole, hidden entries included at the top, so an added file
        // fails the test just as a lost one does.
        QCOMPARE(QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{QStringLiteral("1"), QStringLiteral("мой банк.exp.rpt")}));
        QCOMPARE(QDir(place + QStringLiteral("/1")).entryList(QDir::Files),
                 QStringList{QStringLiteral("notes.txt")});
    }

    // F1 in the experiment dialog and in the cluster's commands opens each one's own topic.
    void helpKeyOpensEachDialogsTopic_data()
    {
        QTest::addColumn<bool>("cluster");
        QTest::addColumn<int>("context");
        QTest::newRow("experiment") << false << ExperimentHelp::Experiment;
        QTest::newRow("cluster") << true << ExperimentHelp::Cluster;
    }

    void helpKeyOpensEachDialogsTopic()
    {
        QFETCH(bool, cluster);
        QFETCH(int, context);
        HelpRecorder help;
        std::unique_ptr<QDialog> dialog;
        if (cluster)
            dialog = std::make_unique<ClusterCommandsWindow>(m_temp.path(), QStringLiteral("sbatch"));
        else
            dialog = std::make_unique<ExperimentDialog>();
        dialog->show();
        // Key presses go to the widget with the focus, and a window has one once it is active,
        // hence the wait before asking for it.
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && dialog->isAncestorOf(focus), "nothing of the dialog has the keyboard");
        QTest::keyClick(focus, Qt::Key_F1);
        // The list must hold one entry, so the key has to open the dialog's own topic and do so
        // once.
        QCOMPARE(help.sent, QStringList{QStringLiteral("1 %1").arg(context)});
    }

private:
    // Sets the experiment dialog's replications and level and presses "Для кластера..." from the dialog's
    // own event loop: the press opens windows of its own, and the driver's timer is not called again
    // while it is still in a call.
    static void clickCluster(ExperimentDialog *dialog, CallbackChecks &checks, int replications, int level)
    {
        auto *count = dialog->findChild<QSpinBox *>(QStringLiteral("ReplicationsEdit"));
        auto *confidence = dialog->findChild<QComboBox *>(QStringLiteral("ConfidenceBox"));
        auto *cluster = dialog->findChild<QPushButton *>(QStringLiteral("ClusterBtn"));
        // The ampersand marks the keyboard shortcut in the button's text and is taken out before
        // comparing.
        if (!checks.check(count && confidence && cluster &&
                              cluster->text().remove(u'&') == QStringLiteral("Для кластера..."),
                          QStringLiteral("the experiment dialog lacks its cluster button"))) {
            dialog->reject();
            return;
        }
        count->setValue(replications);
        // The level is looked up by the item's data, a number such as 99, not by its text.
        confidence->setCurrentIndex(confidence->findData(level));
        // The queued call returns at once and the click happens on a later pass of the loop, so
        // the driver stays free to answer the windows it opens.
        QMetaObject::invokeMethod(cluster, &QPushButton::click, Qt::QueuedConnection);
    }

    // Shared by the tests and deleted, with what they left in it, together with the test object.
    QTemporaryDir m_temp;
    QString m_gpss;
    QString m_scratch;
    QString m_modelPath;
};

// This main creates a full widget application, which the windows and dialogs here need.
QTEST_MAIN(TestExperimentWindow)
#include "tst_experimentwindow.moc"
