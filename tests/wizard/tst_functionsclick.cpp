/*
 * Runs the wizard from the editor's own command and checks what reaches the document: where the
 * statement goes, how caret, selection, modified state and status panels end up, and that
 * cancelling or a fault inserts nothing. runWizard carries each test: it triggers the command,
 * waits with a timer for the modal dialog, and hands it to a callback that fills it in and closes
 * it. The tests then compare the editor's text with the expected statement.
 */
#include "document.h"
#include "editunit.h"
#include "fakehost.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "testsettings.h"
#include "wizardfixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <functional>

namespace {

// Runs the editor's wizard command; drive works the dialog once it is on screen and must end it.
// Returns what went wrong, empty when nothing did.
QString runWizard(TEditForm *editor, const std::function<void(WizardDriver &)> &drive)
{
    // Stands until the dialog has been found, so a command that opens nothing is reported as a
    // failure.
    QString failure = QStringLiteral("the wizard did not open");
    QTimer poll;
    poll.setInterval(5);
    QElapsedTimer waited;
    waited.start();
    // The trigger below returns only after the modal dialog has closed, so the dialog has to be
    // driven from a timer that fires inside its event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TFuncForm *>(QApplication::activeModalWidget());
        if (!form) {
            // After ten seconds without a dialog the polling ends and the initial failure text
            // remains.
            if (waited.elapsed() > 10000)
                poll.stop();
            return;
        }
        // Stopped before drive runs, because drive processes events and another tick would start
        // it a second time on the same dialog.
        poll.stop();
        failure.clear();
        WizardDriver w(form);
        drive(w);
        // A dialog left open would keep the trigger from returning and hang the test, so it is
        // closed here and reported.
        if (form->isVisible()) {
            failure = QStringLiteral("the wizard stayed open");
            form->done(TFuncForm::mrCancel);
        }
    });
    // Has to start before the trigger, which blocks while the dialog is open.
    poll.start();
    editor->actions().Functions->trigger();
    return failure;
}

// A table of two points: (1, 5) and (2, 6).
void twoPointTable(WizardDriver &w)
{
    w.fill(QStringLiteral("Таблица"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2"));
    w.click("FFBtnOk");
    // Only the Y column is typed: the X cells of the first and last row already hold the
    // interval's ends, 1 and 2.
    w.typeCell(1, 1, QStringLiteral("5"));
    w.typeCell(2, 1, QStringLiteral("6"));
    w.click("FFOKTable");
}

// What twoPointTable produces, with the closing line break that the editor adds after the
// statement. Line breaks are plain \n here, as toPlainText returns them.
const QString kStatement = QStringLiteral("name1 FUNCTION X1,C2\n1,5/2,6\n");

} // namespace

class TestFunctionsClick : public QObject
{
    Q_OBJECT

private slots:
    // Typed numbers in these tests use a decimal comma, and the Russian locale makes the wizard
    // accept it.
    void init() { m_locale.reset(new LocaleScope(QStringLiteral("ru_RU"))); }
    // Emptied after each test, since reset in init creates the new scope before it deletes an old
    // one and the two would overlap.
    void cleanup() { m_locale.reset(); }

    void insertsAtTheCaretAsOneEdit()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        editor->REdit()->setPlainText(QStringLiteral("GENERATE 10\nTERMINATE 1"));
        // Starts from an unmodified document, so that the modified state checked later can only
        // come from the insertion.
        editor->document()->setModified(false);
        QTextCursor cursor = editor->REdit()->textCursor();
        cursor.setPosition(8); // in the middle of the first line
        editor->REdit()->setTextCursor(cursor);
        // A marker text in the caret panel and an empty second panel show which of the two the
        // insertion writes.
        host.panels[0] = QStringLiteral("1: 9");
        host.panels[1].clear();

        const QString failure = runWizard(editor, twoPointTable);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QCOMPARE(editor->REdit()->toPlainText(),
                 QStringLiteral("GENERATE") + kStatement + QStringLiteral(" 10\nTERMINATE 1"));
        const QTextCursor after = editor->REdit()->textCursor();
        // The caret ends right behind the inserted text: 8 characters of GENERATE plus the
        // statement.
        QCOMPARE(after.position(), 8 + kStatement.size());
        QVERIFY(!after.hasSelection());
        QVERIFY(editor->isModified());
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
        QCOMPARE(host.panels[0], QStringLiteral("1: 9")); // the caret status is not rewritten

        // One edit: a single undo takes the whole statement back.
        editor->REdit()->undo();
        QCOMPARE(editor->REdit()->toPlainText(), QStringLiteral("GENERATE 10\nTERMINATE 1"));
    }

    void selectionIsNotReplaced()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        editor->REdit()->setPlainText(QStringLiteral("ab\ncd"));
        QTextCursor cursor = editor->REdit()->textCursor();
        cursor.setPosition(4);
        // The anchor is at 4 and the caret at 1, so the expected text shows that the statement
        // goes in at the caret and that the selected characters stay.
        cursor.setPosition(1, QTextCursor::KeepAnchor); // "b\nc", selected backwards
        editor->REdit()->setTextCursor(cursor);
        const QString failure = runWizard(editor, twoPointTable);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(editor->REdit()->toPlainText(), QStringLiteral("a") + kStatement + QStringLiteral("b\ncd"));
        QCOMPARE(editor->REdit()->textCursor().position(), 1 + kStatement.size());
        QVERIFY(!editor->REdit()->textCursor().hasSelection());
    }

    void emptyDocumentGetsTheStatementAndALineBreak()
    {
        FakeHost host;
        TEditForm *editor = host.create();
        const QString failure = runWizard(editor, [](WizardDriver &w) {
            w.typeArgument(QStringLiteral("RN"));
            w.type("FFjEdit", QStringLiteral("1"));
            w.choose("FFTypeBox", QStringLiteral("C"));
            w.choose("FFVidBox", QStringLiteral("EXP"));
            w.typeCount("FFPointsSpin", QStringLiteral("5"));
            w.click("FFBtnOk");
            w.type("BEdit", QStringLiteral("0"));
            // With B=0 the exponential is 1, so each Y is A, cut from 2,9999 to 2.999. RN fixes
            // the interval to 0..1, and five points give steps of 0.25.
            w.type("AEdit", QStringLiteral("2,9999"));
            w.click("OkMFunc");
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString text =
            QStringLiteral("name1 FUNCTION RN1,C5\n0,2.999/0.25,2.999/0.5,2.999/0.75,2.999\n1,2.999\n");
        QCOMPARE(editor->REdit()->toPlainText(), text);
        QCOMPARE(editor->REdit()->textCursor().position(), text.size());
        QVERIFY(editor->isModified());
    }

    void cancelAndFaultsInsertNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel on the parameters page") << "cancel";
        QTest::newRow("close box on the formula page") << "close";
        QTest::newRow("fault, then cancel") << "fault";
    }

    void cancelAndFaultsInsertNothing()
    {
        QFETCH(QString, how);
        FakeHost host;
        TEditForm *editor = host.create();
        editor->REdit()->setPlainText(QStringLiteral("GENERATE 10"));
        editor->document()->setModified(false);
        ScriptedDialogs dialogs;
        // Only the fault case expects a message; VERIFY_DIALOGS then compares the dialogs that
        // appeared with this script.
        if (how == QLatin1String("fault"))
            dialogs.message(QStringLiteral("Floating point division by zero."));
        const QString failure = runWizard(editor, [&](WizardDriver &w) {
            if (how == QLatin1String("cancel")) {
                w.click("FFBtnCancel");
                return;
            }
            // The parameters page refuses a start typed as "0" for Ln but lets "0,0" through, so
            // the logarithm of zero is reached only on the formula page.
            w.fill(QStringLiteral("Ln"), QStringLiteral("0,0"), QStringLiteral("1"), QStringLiteral("3"));
            w.click("FFBtnOk");
            if (how == QLatin1String("close")) {
                w.form->close();
                return;
            }
            w.click("OkMFunc"); // ln 0: the dialog stays open
            if (w.form->isVisible())
                w.click("CancMFuncs");
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(editor->REdit()->toPlainText(), QStringLiteral("GENERATE 10"));
        QVERIFY(!editor->isModified());
    }

    void reportWindowTakesAStatementToo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bank.rpt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("REPORT\r\n");
        file.close();
        FakeHost host;
        TEditForm *editor = host.create();
        editor->LoadFile(path);
        // Read-only keeps the user from typing, yet the wizard's statement still goes in, at the
        // start of the text where the caret is after loading.
        QVERIFY(editor->REdit()->isReadOnly());
        const QString failure = runWizard(editor, twoPointTable);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(editor->REdit()->toPlainText(), kStatement + QStringLiteral("REPORT\n"));
    }

private:
    std::unique_ptr<LocaleScope> m_locale;
    // Built together with the test object, so the settings folder is in place before the first
    // editor is created.
    TestSettings m_settings;
};

QTEST_MAIN(TestFunctionsClick)
#include "tst_functionsclick.moc"
