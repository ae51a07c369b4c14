/*
 * Exercises the main window from start-up to exit: the file named on the command line, settings,
 * help, menus, opening and closing editors, window layout, status panels and the About box. Each
 * test gets fresh settings and a stub GPSS folder from init, then builds its own TMainForm, which
 * picks these up. Questions and file choosers are answered from a script that has to be queued
 * before the action that raises them, and help commands go to a recording backend. Closed editors
 * are destroyed late, so tests that look at what remains call settle first.
 */
#include "aboutunit.h"
#include "callbackchecks.h"
#include "cascadelayout.h"
#include "editoractions.h"
#include "editunit.h"
#include "gpssexamples.h"
#include "helplocation.h"
#include "helpviewer.h"
#include "mainunit.h"
#include "modalwatcher.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "startup.h"
#include "stubgpssfolder.h"
#include "testfiles.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList titles(const QList<QMenu *> &menus)
{
    QStringList list;
    for (QMenu *m : menus)
        list << m->title();
    return list;
}

// Reads the actions in the bar itself, so the result shows what the user sees at the moment of the
// call.
QStringList barTitles(TMainForm &form)
{
    QStringList list;
    for (QAction *a : form.menuBar()->actions())
        list << a->text();
    return list;
}

// Destroys the widgets waiting after deleteLater. The tests do not return to an event loop between
// closing a window and checking for it, so without this call the closed window could still exist.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Takes the place of the help viewer for as long as it lives, and detaches itself on destruction
// so that no dangling backend stays behind. Tests declare it before the form, which makes it
// outlive the form.
class HelpRecorder : public Help::Backend
{
public:
    HelpRecorder() { Help::setBackend(this); }
    ~HelpRecorder() override { Help::setBackend(nullptr); }
    void command(QWidget *, const QString &file, Help::Command command, int data, QPoint) override
    {
        // One string per command: file, command number and data, separated by spaces. The parent
        // widget and the point are not recorded.
        sent << QStringLiteral("%1 %2 %3").arg(file).arg(int(command)).arg(data);
    }
    QStringList sent;
};

} // namespace

class TestMainUnit : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A valid GPSS directory keeps the location dialog away.
        m_settings = std::make_unique<TestSettings>();
        m_gpss = storeStubGpssFolder();
        // The help file names are kept outside the form, so one test's values would otherwise
        // reach the next.
        Help::setHelpFile(QString());
        Help::setMissingHelpFile(QString());
    }

    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row,
    // with init before each run.
    void startWithoutFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no argument") << QStringList{QStringLiteral("zelvar")};
        // An empty file name has to behave as if no argument was given, not as a file that fails
        // to open.
        QTest::newRow("empty argument") << QStringList{QStringLiteral("zelvar"), QString()};
    }

    void startWithoutFile()
    {
        QFETCH(QStringList, arguments);
        TMainForm form;
        QVERIFY(openStartupFile(form, arguments));
        QCOMPARE(form.windowTitle(), QStringLiteral("Zelvar"));
        QCOMPARE(form.editors().size(), 1);
        QCOMPARE(form.editors().at(0)->windowTitle(), QStringLiteral("noname.gps"));
        // The panel shows line and column, both counted from 1; the line number is padded on the
        // left to two characters.
        QCOMPARE(form.statusText(0), QStringLiteral(" 1: 1"));
        QCOMPARE(form.statusText(1), QString());
        QCOMPARE(form.statusText(2), QString());
        QCOMPARE(form.gpssPath(), m_gpss->path() + u'/');
    }

    void startWithFileSavesInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("start.gps"));
        writeBytes(path, "GENERATE 1\r\n");
        ScriptedDialogs dialogs;
        TMainForm form;
        // The first argument is the program's name and the second the file; the third must have no
        // effect, so it names a file that was never written.
        QVERIFY(openStartupFile(form, {QStringLiteral("zelvar"), path, QStringLiteral("ignored.rpt")}));
        TEditForm *editor = form.activeEditor();
        QCOMPARE(editor->windowTitle(), path);
        QVERIFY(editor->isModelMode());
        // A file opened at start-up leaves this flag set, whereas one opened with Open1Click
        // clears it.
        QVERIFY(form.isUntitled());
        QTest::keyClicks(editor->REdit(), QStringLiteral("*"));
        // No dialog is scripted: the editor already has a file name, so saving must not ask for
        // one.
        editor->actions().Save1->trigger();
        VERIFY_DIALOGS(dialogs);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The cursor stood at the start of the text, so the star comes first. The line end is
        // still CR LF after loading and saving.
        QCOMPARE(f.readAll(), QByteArray("*GENERATE 1\r\n"));
    }

    void startWithMissingFileEndsTheProgram()
    {
        const QString path = QStringLiteral("/nonexistent/zelvar/missing.gps");
        ScriptedDialogs dialogs;
        dialogs.message(QStringLiteral("Cannot open file ") + path + u'.');
        TMainForm form;
        // False tells the caller not to go on with the program; the message has been shown by
        // then.
        QVERIFY(!openStartupFile(form, {QStringLiteral("zelvar"), path}));
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().at(0).message.caption, QStringLiteral("Application Error"));
    }

    void windowFillsTheScreen()
    {
        TMainForm form;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The margins are 10 pixels left and right and 15 above and below: a screen of 1920 x 1080
        // gives a window of 1900 x 1050 at 10,15.
        QCOMPARE(form.size(), QSize(screen.width() - 20, screen.height() - 30));
        QCOMPARE(form.pos(), QPoint(screen.x() + 10, screen.y() + 15));
        QVERIFY(form.isUntitled());
        QCOMPARE(form.HlpGrid()->rowCount(), 110);
        QCOMPARE(form.HlpGrid()->columnCount(), 2);
        // The form is not shown in this test, so isVisible would be false for any child.
        // isVisibleTo asks whether the grid would appear once the form does.
        QVERIFY(!form.HlpGrid()->isVisibleTo(&form));
    }

    void configurationErrorSkipsTheRestOfStartUp()
    {
        // A list of two strings cannot be read as a single path, which provokes the error while
        // the form is being constructed.
        TestSettings::store().setValue(QStringLiteral("gpsspath"),
                                       QStringList{QStringLiteral("a"), QStringLiteral("b")});
        ScriptedDialogs dialogs;
        // No full stop after a quote: "'" sorts before ".".
        dialogs.message(QStringLiteral("Invalid data type for 'gpsspath'"));
        TMainForm form;
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().at(0).message.caption, QStringLiteral("Zelvar"));
        // What start-up would have done after the error stays undone: the window is not fitted to
        // the screen, the untitled flag is not set and the path remains empty.
        QCOMPARE(form.size(), QSize(510, 406));
        QVERIFY(!form.isUntitled());
        QCOMPARE(form.gpssPath(), QString());
        // The form is still usable after the error. The editor's title is a display name here, as
        // its file name is empty.
        TEditForm *editor = form.createEditor();
        QCOMPARE(editor->windowTitle(), QStringLiteral("noname.gps"));
        QCOMPARE(editor->fileName(), QString());
    }

    void helpFileComesFromTheSettings()
    {
        // Stored before the form is built, so that the form finds it. The file need not exist,
        // because the recorder takes the command in place of a viewer.
        TestSettings::store().setValue(QStringLiteral("ZVHelpDir"), QStringLiteral("/opt/help/zelvar.qch"));
        HelpRecorder help;
        TMainForm form;
        form.findChild<QAction *>(QStringLiteral("Contents1"))->trigger();
        QCOMPARE(help.sent, QStringList{QStringLiteral("/opt/help/zelvar.qch 11 0")});
    }

    // No help file in the settings and none installed beside the test program: the first help
    // command says which file is missing, the next ones say nothing more.
    void contentsWithoutHelpFileSaysSoOnce()
    {
        ScriptedDialogs dialogs;
        HelpRecorder help;
        TMainForm form;
        // Worked out by the same function with an empty setting, so the test does not depend on
        // where its program was built.
        const QString expected = LocateHelpFile(QString(), QCoreApplication::applicationDirPath()).missing;
        QVERIFY(expected.endsWith(QStringLiteral("/share/zelvar/help/zelvar.qch")));
        QVERIFY(!QFileInfo::exists(expected));
        dialogs.message(QStringLiteral("Файл справки не найден: ") + expected);
        form.Contents1Click();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().at(0).message.caption, QStringLiteral("Error"));
        // Nothing is scripted for this second call, so another message would make the check below
        // fail.
        form.Contents1Click();
        VERIFY_DIALOGS(dialogs);
        // Without a help file neither call gets as far as the backend.
        QVERIFY(help.sent.isEmpty());
    }

    void helpFileLocation_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("missing");
        // PREFIX stands for the temporary folder, whose path is unknown while the rows are built;
        // the test puts the real path in before comparing.
        const QString installed = QStringLiteral("PREFIX/share/zelvar/help/zelvar.qch");
        QTest::newRow("setting wins")
            << QStringLiteral("/opt/h.qch") << true << QStringLiteral("/opt/h.qch") << QString();
        // A path from the settings is returned without looking whether the file exists, and
        // nothing is reported as missing.
        QTest::newRow("set but absent: the viewer says so")
            << QStringLiteral("/nowhere/h.qch") << false << QStringLiteral("/nowhere/h.qch") << QString();
        QTest::newRow("installed beside the program") << QString() << true << installed << QString();
        QTest::newRow("nothing installed") << QString() << false << QString() << installed;
    }

    // The installed tree may lie under any prefix, or be copied elsewhere: the help file is found
    // from the program's folder.
    void helpFileLocation()
    {
        QFETCH(QString, setting);
        QFETCH(bool, installed);
        QFETCH(QString, file);
        QFETCH(QString, missing);
        QTemporaryDir prefix;
        // The bin folder plays the program's folder. The help file is looked for in share, next to
        // bin under the same prefix.
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        const QString help = prefix.filePath(QStringLiteral("share/zelvar/help/zelvar.qch"));
        if (installed) {
            // The file stays empty: its presence decides the result, not its content.
            QVERIFY(QDir().mkpath(QFileInfo(help).path()));
            QFile f(help);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const HelpLocation found = LocateHelpFile(setting, prefix.filePath(QStringLiteral("bin")));
        QCOMPARE(found.file, QString(file).replace(QStringLiteral("PREFIX"), prefix.path()));
        QCOMPARE(found.missing, QString(missing).replace(QStringLiteral("PREFIX"), prefix.path()));
    }

    void menuBarFollowsTheActiveWindow()
    {
        TMainForm form;
        form.show();
        QCOMPARE(barTitles(form), (QStringList{QStringLiteral("&Файл"), QStringLiteral("&?")}));
        // Object names and shortcuts of the items expected while no editor is open; an empty
        // string means that the item has no shortcut.
        const QList<QPair<QString, QString>> items = {{QStringLiteral("New1"), QStringLiteral("Ctrl+N")},
                                                      {QStringLiteral("Open1"), QStringLiteral("Ctrl+O")},
                                                      {QStringLiteral("Exit1"), QStringLiteral("Alt+F4")},
                                                      {QStringLiteral("Contents1"), QString()},
                                                      {QStringLiteral("About1"), QString()}};
        for (const auto &[name, keys] : items) {
            QAction *found = nullptr;
            for (QMenu *menu : form.shownMenus())
                for (QAction *a : menu->actions())
                    if (a->objectName() == name)
                        found = a;
            QVERIFY2(found, qPrintable(name));
            QCOMPARE(found->shortcut().toString(), keys);
        }
        TEditForm *editor = form.createEditor();
        // With an editor active the bar carries that editor's own menus in place of the form's
        // two.
        QCOMPARE(barTitles(form), titles(editor->menus()));
        QCOMPARE(barTitles(form), (QStringList{QStringLiteral("&Файл"), QStringLiteral("&Правка"),
                                               QStringLiteral("Объе&кты"), QStringLiteral("&Моделирование"),
                                               QStringLiteral("&Окно"), QStringLiteral("&?")}));
        editor->Close1Click();
        // The closed editor has to be gone before the bar is read again.
        settle();
        QCOMPARE(barTitles(form), (QStringList{QStringLiteral("&Файл"), QStringLiteral("&?")}));
        // The panels described the closed editor, so its position and state must not linger.
        QCOMPARE(form.statusText(0), QString());
        QCOMPARE(form.statusText(1), QString());
    }

    // The document window's Close answers Alt+F4 as the menu says, and Ctrl+W, which desktops leave
    // to the program: the active window goes, the others and the workbench stay.
    void closeKeysCloseTheActiveWindow_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("Alt+F4") << QKeySequence(Qt::ALT | Qt::Key_F4);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }

    void closeKeysCloseTheActiveWindow()
    {
        QFETCH(QKeySequence, key);
        TMainForm form;
        form.show();
        QApplication::setActiveWindow(&form);
        // A QPointer turns null when its object is destroyed, which lets the checks below tell the
        // closed window from the kept one without touching freed memory.
        QPointer<TEditForm> kept = form.createEditor();
        QPointer<TEditForm> closed = form.createEditor();
        QCOMPARE(form.activeEditor(), closed.data());
        // Shortcuts depend on the active window and the focus, and the focus may arrive late, so
        // the key waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), closed->REdit());
        QTest::keySequence(closed->REdit(), key);
        settle();
        QVERIFY2(!closed, "the active window stayed");
        QVERIFY(kept);
        QVERIFY(form.isVisible());
    }

    void newClosesUnchangedWindows()
    {
        TMainForm form;
        form.createEditor();
        form.createEditor();
        form.createEditor();
        // The three editors hold no changes, so they close without a question, and one new window
        // takes their place.
        form.New1Click();
        settle();
        QCOMPARE(form.editors().size(), 1);
        QVERIFY(form.isUntitled());
    }

    void newKeepsAWindowWhoseQuestionIsCancelled()
    {
        ScriptedDialogs dialogs;
        dialogs.message(QStringLiteral("Файл noname.gps был изменен.\rСохранить?"), QMessageBox::Cancel);
        TMainForm form;
        form.show();
        TEditForm *kept = form.createEditor();
        QTest::keyClicks(kept->REdit(), QStringLiteral("text"));
        // Cleared on purpose: the check further down then proves that New1Click sets the flag,
        // even though a window was kept.
        form.setUntitled(false);
        form.New1Click();
        settle();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(form.editors().size(), 2);
        QVERIFY(form.editors().contains(kept));
        QVERIFY(form.isUntitled());
        QCOMPARE(form.activeEditor()->windowTitle(), QStringLiteral("noname.gps"));
        QVERIFY(form.activeEditor() != kept);
        // The kept window stays in sight: the new one stands below its title bar, not over it.
        const QRect keptFrame = kept->parentWidget()->geometry();
        const QRect newFrame = form.activeEditor()->parentWidget()->geometry();
        QCOMPARE(keptFrame.topLeft(), QPoint(0, 0));
        // The editor lies inside its frame, so its top offset there equals the height of
        // everything above it.
        const int titleBar = kept->geometry().top(); // the kept window's title bar and top edge
        QVERIFY2(
            newFrame.top() >= keptFrame.top() + titleBar && newFrame.left() > keptFrame.left(),
            qPrintable(QStringLiteral("the new window at %1,%2 covers the kept one's title bar (%3 high)")
                           .arg(newFrame.left())
                           .arg(newFrame.top())
                           .arg(titleBar)));
    }

    void openCancelledChangesNothing()
    {
        ScriptedDialogs dialogs;
        // An empty name is the answer of a chooser that was cancelled.
        dialogs.openFile(QString());
        TMainForm form;
        QPointer<TEditForm> editor = form.createEditor();
        form.Open1Click();
        settle();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(editor);
        QCOMPARE(form.editors().size(), 1);
        // The recorded request shows what the chooser was asked for, even though no file was
        // chosen.
        const Dialogs::FileRequest request = dialogs.seen().at(0).request;
        QCOMPARE(request.title, QStringLiteral("Открыть файл GPSS..."));
        QCOMPARE(request.filter, QStringLiteral("Модели (*.gps);;Отчеты (*.rpt)"));
    }

    void openReplacesTheWindowsAndRemembersTheChoice()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank.rpt"));
        writeBytes(path, "REPORT\r\n");
        ScriptedDialogs dialogs;
        // The script follows the order of events. The first Open1Click asks for a file and then
        // about the modified window, while the unchanged one closes unasked; the second Open1Click
        // gets a cancelled chooser.
        dialogs.openFile(path)
            .message(QStringLiteral("Файл noname.gps был изменен.\rСохранить?"), QMessageBox::No)
            .openFile(QString());
        TMainForm form;
        form.createEditor();
        TEditForm *modified = form.createEditor();
        QTest::keyClicks(modified->REdit(), QStringLiteral("unsaved"));
        form.Open1Click();
        settle();
        QCOMPARE(form.editors().size(), 1);
        TEditForm *opened = form.activeEditor();
        QCOMPARE(opened->windowTitle(), path);
        // A report file opens in the other mode than the .gps file of the start-up test.
        QVERIFY(!opened->isModelMode());
        QVERIFY(!form.isUntitled());
        form.Open1Click();
        VERIFY_DIALOGS(dialogs);
        const Dialogs::FileRequest second = dialogs.seen().last().request;
        // The second chooser is given the name and the folder of the last choice as separate
        // values.
        QCOMPARE(second.fileName, QStringLiteral("bank.rpt"));
        QCOMPARE(second.directory, dir.path());
    }

    void openOfAFileItCantShowLeavesNoWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size"); // -1: no such file
        QTest::addColumn<QString>("message");
        QTest::newRow("vanished") << QStringLiteral("gone.gps") << qint64(-1)
                                  << QStringLiteral("Cannot open file PATH.");
        // The size is 101 * 1024 * 1024 = 105906176 bytes, one megabyte over the limit. The cast
        // gives the value the column's type, which Qt Test requires to match.
        QTest::newRow("over 100 MB")
            << QStringLiteral("huge.rpt") << qint64(101) * 1024 * 1024
            << QStringLiteral("Файл PATH слишком велик (101 МБ): открываются файлы не больше 100 МБ.");
    }

    // A file that can't be shown gets no window: an empty one under its name would write nothing
    // over the file at the next Save. A window kept by Cancel stays, the active one.
    void openOfAFileItCantShowLeavesNoWindow()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (size >= 0) {
            QFile file(path);
            // resize sets the length at once, so the test need not write 101 MB itself.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        }
        ScriptedDialogs dialogs;
        // The chooser comes first, then the question about the changed window, and last the
        // message about the file. Cancel keeps that window but does not stop the attempt to open
        // the file.
        dialogs.openFile(path)
            .message(QStringLiteral("Файл noname.gps был изменен.\rСохранить?"), QMessageBox::Cancel)
            .message(QString(message).replace(QStringLiteral("PATH"), path));
        TMainForm form;
        form.show();
        TEditForm *kept = form.createEditor();
        QTest::keyClicks(kept->REdit(), QStringLiteral("kept"));
        form.findChild<QAction *>(QStringLiteral("Open1"))->trigger();
        settle();
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(form.editors(), QList<TEditForm *>{kept});
        // The active window may settle only after events have been handled, hence the retrying
        // comparison.
        QTRY_COMPARE(form.activeEditor(), kept);
        // QFileInfo gives 0 for a file that does not exist, so -1 becomes 0 here. For the large
        // file the check shows that it was not truncated.
        QCOMPARE(QFileInfo(path).size(), qMax(size, qint64(0)));
    }

    void openOffersTheExamplesFolder_data()
    {
        QTest::addColumn<QString>("made"); // what stands at <GPSS directory>/examples
        QTest::addColumn<bool>("offered");
        QTest::newRow("a folder") << QStringLiteral("folder") << true;
        QTest::newRow("nothing") << QString() << false;
        QTest::newRow("a file of that name") << QStringLiteral("file") << false;
    }

    void openOffersTheExamplesFolder()
    {
        QFETCH(QString, made);
        QFETCH(bool, offered);
        // This lies in the stub GPSS folder, which init makes anew for each row, so nothing is
        // left from the row before.
        const QString examples = m_gpss->filePath(QStringLiteral("examples"));
        if (made == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(examples));
        else if (made == QLatin1String("file"))
            writeBytes(examples, "");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank.gps"));
        writeBytes(path, "GENERATE 1\r\n");
        ScriptedDialogs dialogs;
        // The first chooser returns a file, so that there is a last folder to remember; the second
        // is cancelled.
        dialogs.openFile(path).openFile(QString());
        TMainForm form;
        form.Open1Click();
        form.Open1Click();
        VERIFY_DIALOGS(dialogs);
        const QStringList places = offered ? QStringList{examples} : QStringList();
        // The place is offered each time; the dialog starts where it always does: the platform's
        // folder first, then the folder of the last file chosen.
        const Dialogs::FileRequest first = dialogs.seen().at(0).request;
        const Dialogs::FileRequest second = dialogs.seen().at(1).request;
        QCOMPARE(first.places, places);
        QCOMPARE(first.directory, QString());
        QCOMPARE(second.places, places);
        QCOMPARE(second.directory, dir.path());
    }

    void examplesFolderNeedsAGpssDirectory()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("examples")));
        const QString home = QDir::currentPath();
        // The current folder now holds an "examples" folder. If an empty GPSS path were joined to
        // the name carelessly, the result would be found here and the test would notice.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString unset = GpssExamplesFolder(QString());
        // Restored before the comparison: a failing QCOMPARE leaves the function at once, and the
        // program would be left in a folder that is about to be deleted.
        QVERIFY(QDir::setCurrent(home));
        QCOMPARE(unset, QString());
        // With or without the closing separator.
        QCOMPARE(GpssExamplesFolder(dir.path()), dir.filePath(QStringLiteral("examples")));
        QCOMPARE(GpssExamplesFolder(dir.path() + u'/'), dir.filePath(QStringLiteral("examples")));
    }

    void exitAsksEveryWindowAndStopsAtCancel()
    {
        ScriptedDialogs dialogs;
        dialogs.message(QStringLiteral("Файл noname.gps был изменен.\rСохранить?"), QMessageBox::Cancel);
        TMainForm form;
        form.show();
        form.createEditor();
        TEditForm *modified = form.createEditor();
        QTest::keyClicks(modified->REdit(), QStringLiteral("x"));
        form.Exit1Click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(form.isVisible());
        // The unchanged window is still there as well: a cancelled exit closes none of them.
        QCOMPARE(form.editors().size(), 2);

        // The text is still modified, so the second exit asks again. Answering No drops the change
        // and lets the form close.
        dialogs.message(QStringLiteral("Файл noname.gps был изменен.\rСохранить?"), QMessageBox::No);
        form.Exit1Click();
        VERIFY_DIALOGS(dialogs);
        QVERIFY(!form.isVisible());
    }

    // Each About is a box of its own, built for the call and gone when it returns: a box kept and
    // shown again would carry the marks of its last showing.
    void aboutBoxIsFreshEachTime()
    {
        TMainForm form;
        form.show();
        QList<QPointer<QDialog>> boxes;
        QStringList seen;
        ModalWatcher watcher;
        for (int i = 0; i < 2; ++i) {
            // The handler has to be registered before About1Click, which does not return until the
            // box is closed. It runs while the box is open.
            watcher.expect<QDialog>(QStringLiteral("About box %1").arg(i + 1), [&](QDialog *box) {
                // Results are collected in the watcher, because a QVERIFY in here would leave the
                // handler alone and not the test. VERIFY_MODALS looks at them after the command.
                CallbackChecks &checks = watcher.checks();
                checks.check(box->parentWidget() == &form,
                             QStringLiteral("the box does not belong to the main window"));
                checks.check(!box->property("shownBefore").toBool(),
                             QStringLiteral("the box was shown before"));
                checks.check(boxes.isEmpty() || boxes.constLast().isNull(),
                             QStringLiteral("the previous box still exists"));
                // The mark is a dynamic property, absent from a new box, where it reads as false.
                // A box that was kept and shown again would still carry it.
                box->setProperty("shownBefore", true);
                boxes << box;
                auto *name = box->findChild<QLabel *>(QStringLiteral("ProductName"));
                auto *version = box->findChild<QLabel *>(QStringLiteral("Version"));
                if (!checks.check(name && version, QStringLiteral("the box has no product name or version")))
                    return;
                seen << box->windowTitle() << name->text() << version->text();
                checks.check(
                    box->size() == QSize(409, 240),
                    QStringLiteral("the box is %1x%2").arg(box->size().width()).arg(box->size().height()));
                // Return closes the box, which lets About1Click come back.
                QTest::keyClick(box, Qt::Key_Return);
            });
            form.About1Click();
            VERIFY_MODALS(watcher);
            QCOMPARE(boxes.size(), i + 1);
            // The QPointer is null once the box is destroyed, so this catches a box that was
            // merely hidden.
            QVERIFY2(boxes.constLast().isNull(), "the box outlives the command");
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("О программе..."), QStringLiteral("Zelvar"),
                                    QStringLiteral("Версия 1.0 b"), QStringLiteral("О программе..."),
                                    QStringLiteral("Zelvar"), QStringLiteral("Версия 1.0 b")}));
        // Looks for dialogs of any kind left among the form's children, not just the two that were
        // noted.
        QVERIFY(form.findChildren<QDialog *>().isEmpty());
    }

    // Tile stacks the windows one above the other, each as wide as the client area, the heights
    // shared out with the newest (topmost) window first; Cascade overlaps them again.
    void tileStacksTheWindows_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }

    void tileStacksTheWindows()
    {
        QFETCH(int, count);
        TMainForm form;
        form.resize(800, 700);
        form.show();
        QList<TEditForm *> editors;
        for (int i = 0; i < count; ++i)
            editors.prepend(form.createEditor()); // the newest first, as they stack
        editors.first()->Tile1Click();
        const QRect area = form.mdiArea()->viewport()->rect();
        // The edge where the next window must begin. Since bottom() is top plus height minus 1,
        // the following window starts at bottom() + 1; a gap or an overlap breaks the comparison.
        int top = area.top();
        for (TEditForm *editor : std::as_const(editors)) {
            const QRect r = editor->parentWidget()->geometry();
            QCOMPARE(r.left(), area.left());
            QCOMPARE(r.width(), area.width());
            QCOMPARE(r.top(), top);
            // Heights need not divide evenly. An area 650 high gives three windows 650 / 3 = 216
            // in whole numbers, and 217, 217 and 216 pass while filling it exactly.
            QVERIFY2(qAbs(r.height() - area.height() / count) <= 1, qPrintable(QString::number(r.height())));
            top = r.bottom() + 1;
        }
        // The last window ends at the lower edge of the area, with no remainder left over.
        QCOMPARE(top, area.bottom() + 1);
        // A single window has no other to overlap.
        if (count > 1) {
            editors.first()->Cascade1Click();
            QVERIFY(editors.at(0)->parentWidget()->geometry().intersects(
                editors.at(1)->parentWidget()->geometry()));
        }
        // Cascaded after tiling, no window keeps its thin strip: each is two thirds of the area or more.
        editors.first()->Cascade1Click();
        for (TEditForm *editor : std::as_const(editors)) {
            const QRect r = editor->parentWidget()->geometry();
            QVERIFY2(r.width() >= area.width() * 2 / 3 && r.height() >= area.height() * 2 / 3,
                     qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
            QVERIFY(area.contains(r));
        }
        if (count > 1) // the topmost stays in front, below and right of the others
            QVERIFY(editors.at(0)->parentWidget()->geometry().top() >
                    editors.at(1)->parentWidget()->geometry().top());
    }

    // Cascade's places: readable sizes, one step apart, starting again at the corner when out of room.
    void cascadePlaces_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QRect>>("places");
        const QRect area(0, 0, 600, 300);
        QTest::newRow("one") << 1 << QList<QRect>{area};
        // Three windows need two steps of 30, which leaves 600 - 60 = 540 by 300 - 60 = 240 for
        // each of them.
        QTest::newRow("three, room enough")
            << 3 << QList<QRect>{{0, 0, 540, 240}, {30, 30, 540, 240}, {60, 60, 540, 240}};
        // Ten steps would leave 300 - 270 = 30 pixels of height: two thirds it is, and the steps wrap.
        QList<QRect> ten;
        // Two thirds of 600 x 300 is 400 x 200. The 100 pixels of height left over hold three
        // steps of 30, so there are four places: the fourth ends at 90 + 200 = 290, while a fifth
        // would end at 320. The remainder by 4 sends the fifth window back to the corner.
        for (int i = 0; i < 10; ++i)
            ten << QRect((i % 4) * 30, (i % 4) * 30, 400, 200);
        QTest::newRow("ten, wrapping") << 10 << ten;
        // No windows give an empty list, not a single place.
        QTest::newRow("none") << 0 << QList<QRect>{};
    }

    void cascadePlaces()
    {
        QFETCH(int, count);
        QFETCH(QList<QRect>, places);
        // The area must be the one the expected places were worked out for; 30 is the step between
        // neighbours.
        QCOMPARE(cascadeLayout(QRect(0, 0, 600, 300), count, 30), places);
    }

    void statusPanelsShowTheirTextWhole_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("text");
        QTest::newRow("new window") << 0 << QStringLiteral(" 1: 1");
        QTest::newRow("line 1498, column 30") << 0 << QStringLiteral("1498: 30");
        // Far longer than the text of a new window, so a panel of one small fixed width would cut
        // it off.
        QTest::newRow("line 400010, column 100000") << 0 << QStringLiteral("400010: 100000");
        QTest::newRow("modified") << 1 << QStringLiteral("Изменён");
    }

    void statusPanelsShowTheirTextWhole()
    {
        QFETCH(int, panel);
        QFETCH(QString, text);
        TMainForm form;
        form.show();
        // Set directly, without an editor, so long positions can be tried without building a text
        // of that size.
        form.setStatusText(panel, text);
        auto *label = form.findChild<QLabel *>(QStringLiteral("MainStBarPanel%1").arg(panel));
        QVERIFY(label);
        // The panel may get its new width only when the layout is next worked out, so the check is
        // repeated for a while. It compares the room inside the label with the width of the text
        // in the label's own font.
        QTRY_VERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(text),
                     qPrintable(QStringLiteral("%1 of %2 pixels shown")
                                    .arg(label->contentsRect().width())
                                    .arg(label->fontMetrics().horizontalAdvance(text))));
        QCOMPARE(label->text(), text);
    }

    void newEditorWindowHasItsDesignSize()
    {
        TMainForm form;
        form.show();
        TEditForm *editor = form.createEditor();
        // The size is that of the frame, title bar included, and the first window stands in the
        // corner of the area.
        QCOMPARE(editor->parentWidget()->geometry(), QRect(0, 0, 478, 291));
    }

    // The pictures are compiled into a library of their own, which the linker could drop unseen.
    void pictureAndIconsReachTheWindows()
    {
        TMainForm form;
        // An icon whose picture could not be loaded yields a null pixmap, so this shows that the
        // picture itself is there.
        QVERIFY(!form.windowIcon().pixmap(32).isNull());
        TEditForm *editor = form.createEditor();
        QVERIFY(!editor->parentWidget()->windowIcon().pixmap(16).isNull());
        // The box is built directly and never shown, as its picture can be read without that.
        TAbBox box(&form);
        auto *image = box.findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(image);
        QVERIFY(!image->pixmap().isNull());
        QCOMPARE(image->pixmap().size(), QSize(138, 190));
    }

private:
    std::unique_ptr<TestSettings> m_settings;
    // Kept as members so that the folder lasts through the whole test: QTemporaryDir deletes it on
    // destruction, which happens when the next init replaces it.
    std::unique_ptr<QTemporaryDir> m_gpss;
};

// Supplies main with a QApplication, which has to exist before any widget is built.
QTEST_MAIN(TestMainUnit)
#include "tst_mainunit.moc"
