/*
 * Types a two-line model into an editor of the real main window, then searches and replaces in it
 * through the menu bar and the two dialogs, and finally undoes the replacement. Menu actions open
 * the dialogs, the dialogs' buttons act on the editor, and the results are read back from its text
 * cursor, its document and the form's status panel. The steps build on each other: each one starts
 * from the text and cursor the previous one left.
 */
#include "document.h"
#include "editunit.h"
#include "mainunit.h"
#include "queuedevents.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "searchdialogs.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The item of the menu bar's menu, as the user reaches it.
QAction *barItem(TMainForm &form, const QString &menu, const QString &item)
{
    for (QAction *top : form.menuBar()->actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        // The menu is never popped up here, so the signal is sent by hand: whatever is connected
        // to it runs before the items are read, as on a real opening.
        emit top->menu()->aboutToShow();
        for (QAction *a : top->menu()->actions()) {
            if (a->text() == item)
                return a;
        }
    }
    // qFatal ends the program, so callers use the returned action without checking it for null.
    qFatal("no item %s in menu %s", qPrintable(item), qPrintable(menu));
    return nullptr;
}

void press(QWidget *dialog, const char *button)
{
    auto *b = dialog->findChild<QPushButton *>(QLatin1String(button));
    // On failure this returns from press alone; the calling test runs on, already marked as
    // failed.
    QVERIFY2(b && b->isEnabled(), button);
    b->click();
}

} // namespace

// Find and replace in the real main window, through its menu bar.
class TestMainFindReplace : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A valid GPSS directory keeps the location dialog away.
        m_settings = std::make_unique<TestSettings>();
        m_gpss = std::make_unique<QTemporaryDir>();
        // Two empty files are enough to make the directory valid.
        for (const char *name : {"gpsspc.exe", "gpssrept.exe"}) {
            QFile f(m_gpss->filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TestSettings::store().setValue(QStringLiteral("gpsspath"), m_gpss->path() + u'/');
    }

    void editMenuFindsReplacesAndUndoes()
    {
        ScriptedDialogs dialogs;
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        TEditForm *editor = form.createEditor();
        QTest::keyClicks(editor->REdit(), QStringLiteral("SEIZE KASSA"));
        QTest::keyClick(editor->REdit(), Qt::Key_Return);
        QTest::keyClicks(editor->REdit(), QStringLiteral("RELEASE kassa"));
        const QString typed = editor->document()->text();
        editor->REdit()->moveCursor(QTextCursor::Start);

        barItem(form, QStringLiteral("&Правка"), QStringLiteral("&Найти..."))->trigger();
        FindDialog *find = editor->findDialog();
        QVERIFY(find && find->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(find));
        find->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("kassa"));
        press(find, "FindNext");
        // "SEIZE " is six characters long, so the match starts at 6. The lower-case "kassa" finds
        // "KASSA": the search ignores case.
        QCOMPARE(editor->REdit()->textCursor().selectionStart(), 6);
        QCOMPARE(editor->REdit()->textCursor().selectedText(), QStringLiteral("KASSA"));
        // The keyboard stays in the dialog: Enter there searches on.
        QTest::keyClick(find->findChild<QLineEdit *>(QStringLiteral("FindText")), Qt::Key_Return);
        // The first line has 11 characters and its line break one more, so the second starts at
        // 12; "RELEASE " adds 8, giving 20.
        QCOMPARE(editor->REdit()->textCursor().selectionStart(), 20);
        QCOMPARE(editor->document()->text(), typed);
        deliverQueuedEvents(); // a wrong activation has arrived by now, if one was asked for
        QCOMPARE(QApplication::activeWindow(), find);

        // The last search left the cursor on the second match; replacing has to start above both.
        editor->REdit()->moveCursor(QTextCursor::Start);
        barItem(form, QStringLiteral("&Правка"), QStringLiteral("&Заменить..."))->trigger();
        ReplaceDialog *replace = editor->replaceDialog();
        QVERIFY(replace && replace->isVisible());
        replace->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("kassa"));
        replace->findChild<QLineEdit *>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("OKNO"));
        dialogs.message(QStringLiteral("Просмотр текста закончен.\rНачать поиск с начала?"), QMessageBox::No);
        press(replace, "ReplaceAll");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(editor->document()->text(), QStringLiteral("SEIZE OKNO\nRELEASE OKNO"));
        QCOMPARE(form.statusText(1), QStringLiteral("Изменён"));
        QTRY_COMPARE(QApplication::activeWindow(), &form);

        QAction *undo = barItem(form, QStringLiteral("&Правка"), QStringLiteral("&Отменить"));
        QVERIFY(undo->isEnabled());
        // A single undo takes back both replacements.
        undo->trigger();
        QCOMPARE(editor->document()->text(), typed);
    }

private:
    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_gpss;
};

QTEST_MAIN(TestMainFindReplace)
#include "tst_mainfindreplace.moc"
