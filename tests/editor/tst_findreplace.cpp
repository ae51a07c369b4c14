/*
 * Drives the find and replace dialogs of an editor window through their own controls and checks
 * the selection, text and message boxes that follow. A test builds its settings and a host, opens
 * a window with a known text and caret, opens a dialog through a click handler or an action, fills
 * its fields by object name and clicks its buttons. The caret and selection link the editor and
 * the dialogs: a search starts from them and leaves its result in them. Answers to message boxes
 * are scripted before the click that raises them, because the box appears while the click is still
 * being handled.
 */
#include "document.h"
#include "editoractions.h"
#include "editunit.h"
#include "fakehost.h"
#include "queuedevents.h"
#include "richedit.h"
#include "scripteddialogs.h"
#include "searchdialogs.h"
#include "testsettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Asked when a search runs out of text. The \r between the two sentences is part of the string
// that the scripted dialogs expect, so both must change together.
const QString kEnd = QStringLiteral("Просмотр текста закончен.\rНачать поиск с начала?");
// Shown in place of a dialog when the window has no text to search.
const QString kEmpty = QStringLiteral("Документ не содержит текста!");

// A document window with its text and a selection, in document positions.
TEditForm *openWith(FakeHost &host, const QString &text, int selStart = 0, int selEnd = -1)
{
    // The modified flag and the undo stack are reset after the text is set, so a later
    // isModified() or isUndoAvailable() speaks only of what the test did.
    TEditForm *editor = host.create();
    editor->REdit()->setPlainText(text);
    editor->REdit()->document()->setModified(false);
    editor->REdit()->document()->clearUndoRedoStacks();
    QTextCursor cursor = editor->REdit()->textCursor();
    cursor.setPosition(selStart);
    // A negative selEnd leaves a bare caret at selStart. With 4 and 7 the anchor is at 4 and the
    // caret at 7, which selects characters 4 to 6.
    cursor.setPosition(selEnd < 0 ? selStart : selEnd, QTextCursor::KeepAnchor);
    editor->REdit()->setTextCursor(cursor);
    return editor;
}

// Looks a control up by type and object name. A miss ends the whole run through qFatal, so callers
// may use the result without a null check; renaming a control in a dialog means renaming it here
// too.
template <class T> T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// setText raises textChanged but not textEdited, so the dialogs must react to the former for these
// tests to see their buttons follow the text.
void setFindText(SearchDialog *dialog, const QString &text)
{
    child<QLineEdit>(dialog, "FindText")->setText(text);
}

void setReplaceText(ReplaceDialog *dialog, const QString &text)
{
    child<QLineEdit>(dialog, "ReplaceText")->setText(text);
}

// click() does nothing on a disabled button, so the check turns a silent miss into a failure.
// QVERIFY2 returns from this helper alone: the calling test is marked failed but runs on.
void press(QWidget *dialog, const char *button)
{
    QPushButton *b = child<QPushButton>(dialog, button);
    QVERIFY2(b->isEnabled(), button);
    b->click();
}

// Qt separates paragraphs in selectedText() by U+2029; turning that into \n lets a selection over
// several lines be compared with a plain literal.
QString selected(TEditForm *editor)
{
    return editor->REdit()->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

// The lower end of the selection, whichever end the caret is at; without a selection it is the
// caret position.
int selStart(TEditForm *editor)
{
    return editor->REdit()->textCursor().selectionStart();
}

QString text(TEditForm *editor)
{
    return editor->document()->text();
}

} // namespace

// Qt Test runs the private slots one by one as tests. A slot ending in _data isn't a test: it
// fills the rows for the slot it is named after, which then runs once per row.
class TestFindReplace : public QObject
{
    Q_OBJECT

private slots:
    // The line break counts as one position, so "abc" stands at 0, 6 and 10. From caret 1 the
    // presses give 6, then 10, then the question, and only after Yes the one at 0.
    void findNextSelectsEachMatchThenAsksToStartAgain()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        // The caret stands after the first occurrence: the search runs from there to the end.
        TEditForm *editor = openWith(host, QStringLiteral("abc x\nabc abc"), 1);
        editor->Find1Click();
        FindDialog *dialog = editor->findDialog();
        QVERIFY(dialog && dialog->isVisible());
        // Activation comes from the window system a little later; without this wait the checks of
        // the active window and the focus below could run too early.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        setFindText(dialog, QStringLiteral("abc"));

        press(dialog, "FindNext");
        QCOMPARE(selStart(editor), 6);
        QCOMPARE(selected(editor), QStringLiteral("abc"));
        // The keyboard stays in the dialog, so a second Enter searches on rather than typing over
        // the match; the match shows in the editor all the same.
        deliverQueuedEvents(); // a wrong activation has arrived by now, if one was asked for
        QCOMPARE(QApplication::activeWindow(), dialog);
        QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("FindText"))->hasFocus());
        // While the dialog is active the editor is drawn with the inactive colour group. Giving
        // both groups the same highlight keeps the match as visible as in an active window.
        const QPalette shown = editor->REdit()->palette();
        QCOMPARE(shown.brush(QPalette::Inactive, QPalette::Highlight),
                 shown.brush(QPalette::Active, QPalette::Highlight));

        press(dialog, "FindNext");
        QCOMPARE(selStart(editor), 10);

        // Scripted before the press, since the box opens inside click().
        dialogs.message(kEnd, QMessageBox::Yes);
        press(dialog, "FindNext");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(dialogs.seen().constLast().message.icon, QMessageBox::Question);
        QCOMPARE(selStart(editor), 10); // left as it was
        QCOMPARE(selected(editor), QStringLiteral("abc"));

        // Yes started the next search at the very first character.
        press(dialog, "FindNext");
        QCOMPARE(selStart(editor), 0);
        QCOMPARE(selected(editor), QStringLiteral("abc"));
        VERIFY_DIALOGS(dialogs);
    }

    // The first search starts at the start of the selection, not at its end, so a selected word is
    // found where it stands: 4 to 7 gives 4 again. The next press goes on past that match and
    // gives 8. Starting at the caret, 7, would skip the selected word.
    void selectionIsFoundAgain()
    {
        TestSettings settings;
        FakeHost host;
        TEditForm *editor = openWith(host, QStringLiteral("abc abc abc"), 4, 7);
        editor->Find1Click();
        FindDialog *dialog = editor->findDialog();
        QCOMPARE(child<QLineEdit>(dialog, "FindText")->text(), QStringLiteral("abc"));
        press(dialog, "FindNext");
        QCOMPARE(selStart(editor), 4);
        QCOMPARE(selected(editor), QStringLiteral("abc"));
        press(dialog, "FindNext");
        QCOMPARE(selStart(editor), 8);
    }

    // Neither answer may move the selection or touch the text. The first press is answered No and
    // the second Yes, and "b" at 1 stays selected after both.
    void noOccurrenceAsksAtOnce()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QStringLiteral("abc abc"), 1, 2);
        editor->Find1Click();
        setFindText(editor->findDialog(), QStringLiteral("xyz"));
        dialogs.message(kEnd, QMessageBox::No).message(kEnd, QMessageBox::Yes);
        press(editor->findDialog(), "FindNext");
        press(editor->findDialog(), "FindNext");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(selStart(editor), 1);
        QCOMPARE(selected(editor), QStringLiteral("b"));
        QCOMPARE(text(editor), QStringLiteral("abc abc"));
    }

    // With no selection both dialogs open with an empty FindText. They are open together, and
    // typing in the find dialog doesn't fill the other one: the second round of the loop still
    // meets an empty field.
    void findTextIsNeededForTheButtons()
    {
        TestSettings settings;
        FakeHost host;
        TEditForm *editor = openWith(host, QStringLiteral("abc"));
        editor->Find1Click();
        editor->Replace1Click();
        // The casts give both pointers their common base type, which the braced list needs to have
        // a single element type.
        for (SearchDialog *dialog : {static_cast<SearchDialog *>(editor->findDialog()),
                                     static_cast<SearchDialog *>(editor->replaceDialog())}) {
            QCOMPARE(child<QLineEdit>(dialog, "FindText")->text(), QString());
            QVERIFY(!child<QPushButton>(dialog, "FindNext")->isEnabled());
            setFindText(dialog, QStringLiteral("a"));
            QVERIFY(child<QPushButton>(dialog, "FindNext")->isEnabled());
        }
        // Just the text to find was filled in, so the two replacing buttons don't wait for a
        // replacement; replacing by nothing is a valid request.
        QVERIFY(child<QPushButton>(editor->replaceDialog(), "Replace")->isEnabled());
        QVERIFY(child<QPushButton>(editor->replaceDialog(), "ReplaceAll")->isEnabled());
        // The find dialog runs only forward: its direction is shown, "down", and can't be changed.
        QVERIFY(child<QRadioButton>(editor->findDialog(), "Down")->isChecked());
        QVERIFY(!child<QRadioButton>(editor->findDialog(), "Down")->isEnabled());
        QVERIFY(!child<QRadioButton>(editor->findDialog(), "Up")->isEnabled());
    }

    // In "КОТЫ котёл\nКОТ кот" the words start at 0, 5, 11 and 15. With neither box the start of
    // "КОТЫ" matches; matching case moves on to "котёл" at 5; whole words give "КОТ" at 11; both
    // together leave just the last word, at 15.
    void caseAndWholeWord_data()
    {
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("found");
        QTest::newRow("neither") << false << false << 0;
        QTest::newRow("match case") << true << false << 5;
        QTest::newRow("whole word") << false << true << 11;
        QTest::newRow("both") << true << true << 15;
    }

    void caseAndWholeWord()
    {
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, found);
        TestSettings settings;
        FakeHost host;
        // Both dialogs must give the same answer for a row, so each round opens a new window with
        // the caret at 0 and uses the other dialog.
        for (bool replace : {false, true}) {
            TEditForm *editor = openWith(host, QStringLiteral("КОТЫ котёл\nКОТ кот"));
            SearchDialog *dialog = nullptr;
            if (replace) {
                editor->Replace1Click();
                dialog = editor->replaceDialog();
            } else {
                editor->Find1Click();
                dialog = editor->findDialog();
            }
            setFindText(dialog, QStringLiteral("кот"));
            child<QCheckBox>(dialog, "MatchCase")->setChecked(matchCase);
            child<QCheckBox>(dialog, "WholeWord")->setChecked(wholeWord);
            press(dialog, "FindNext");
            QCOMPARE(selStart(editor), found);
        }
    }

    // "a" is part of its own replacement "ba", so a search that looked into inserted text would
    // find a match again and again. Four matches in "a a\naa" must give four replacements, "ba
    // ba\nbaba", which is 10 characters long.
    void replaceAllDoesNotSearchItsReplacements()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QStringLiteral("a a\naa"));
        editor->Replace1Click();
        ReplaceDialog *dialog = editor->replaceDialog();
        setFindText(dialog, QStringLiteral("a"));
        setReplaceText(dialog, QStringLiteral("ba"));
        dialogs.message(kEnd, QMessageBox::No);
        press(dialog, "ReplaceAll");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(text(editor), QStringLiteral("ba ba\nbaba"));
        // Replace All hands activation back to the main window, unlike a single Replace. That
        // takes effect later, so the check polls instead of comparing once.
        QTRY_COMPARE(QApplication::activeWindow(), host.mainWindow());
        // The caret stands after the last replacement; the next search starts there.
        QCOMPARE(editor->REdit()->textCursor().position(), 10);
        QVERIFY(!editor->REdit()->textCursor().hasSelection());
        QVERIFY(editor->isModified());
        QCOMPARE(host.panels[1], QStringLiteral("Изменён"));
        dialogs.message(kEnd, QMessageBox::No);
        press(dialog, "FindNext");
        VERIFY_DIALOGS(dialogs);
    }

    // After a removal the search must go on at the same position, because the next character has
    // moved there; one step further and "aaa" would keep its middle letter. From caret 3 the
    // matches at 4 to 6 and at 9 and 10 go, and the "aa" before the caret stays. "A" matches "a"
    // because MatchCase is off.
    void replaceAllWithNothingRemovesAdjacentMatches()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QStringLiteral("aa xaaay aa"), 3);
        editor->Replace1Click();
        setFindText(editor->replaceDialog(), QStringLiteral("A"));
        dialogs.message(kEnd, QMessageBox::Yes);
        press(editor->replaceDialog(), "ReplaceAll");
        VERIFY_DIALOGS(dialogs);
        // Only from the caret on.
        QCOMPARE(text(editor), QStringLiteral("aa xy "));
    }

    // The place where the next search starts belongs to the window, not to one dialog. The find
    // dialog selects 0 and 4, then Yes sends the next search to the start; Replace All in the
    // other dialog must honour that and change both letters. Starting from the selection at 4 it
    // would give "a b c".
    void replaceAllAfterFindReachedTheEnd()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QStringLiteral("a b a"));
        editor->Replace1Click();
        setReplaceText(editor->replaceDialog(), QStringLiteral("c"));
        editor->Find1Click();
        FindDialog *find = editor->findDialog();
        setFindText(find, QStringLiteral("a"));
        press(find, "FindNext");
        press(find, "FindNext");
        dialogs.message(kEnd, QMessageBox::Yes);
        press(find, "FindNext");
        VERIFY_DIALOGS(dialogs);

        // Both dialogs are open; the Replace dialog follows the shared text and position.
        QVERIFY(editor->replaceDialog()->isVisible());
        setFindText(editor->replaceDialog(), QStringLiteral("a"));
        dialogs.message(kEnd, QMessageBox::No);
        press(editor->replaceDialog(), "ReplaceAll");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(text(editor), QStringLiteral("c b c"));
    }

    // The one "a" lies before caret 2, so Replace finds nothing. It must then leave no trace at
    // all: no modified flag and no empty undo step.
    void replaceWithNothingLeftChangesNothing()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QStringLiteral("a b"), 2);
        editor->Replace1Click();
        ReplaceDialog *dialog = editor->replaceDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        setFindText(dialog, QStringLiteral("a"));
        setReplaceText(dialog, QStringLiteral("x"));
        dialogs.message(kEnd, QMessageBox::No);
        press(dialog, "Replace");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(text(editor), QStringLiteral("a b"));
        QVERIFY(!editor->isModified());
        QVERIFY(!editor->REdit()->document()->isUndoAvailable());
    }

    // A Replace looks for the next match instead of changing the one Find Next has selected. With
    // "ab" at 0 selected, the first Replace changes the one at 3 and leaves the caret behind
    // "xyz", at 3 + 3 = 6; the second one changes the "ab" at 7.
    void findNextThenReplaceReplacesTheNextOne()
    {
        TestSettings settings;
        FakeHost host;
        TEditForm *editor = openWith(host, QStringLiteral("ab\nab ab"));
        editor->Replace1Click();
        ReplaceDialog *dialog = editor->replaceDialog();
        setFindText(dialog, QStringLiteral("ab"));
        setReplaceText(dialog, QStringLiteral("xyz"));
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        press(dialog, "FindNext");
        QCOMPARE(selStart(editor), 0);

        // Find Next and a single Replace leave the dialog active, ready to be pressed again.
        press(dialog, "Replace");
        QCOMPARE(text(editor), QStringLiteral("ab\nxyz ab"));
        QCOMPARE(editor->REdit()->textCursor().position(), 6);
        press(dialog, "Replace");
        QCOMPARE(text(editor), QStringLiteral("ab\nxyz xyz"));
        deliverQueuedEvents(); // a wrong activation has arrived by now, if one was asked for
        QCOMPARE(QApplication::activeWindow(), dialog);
    }

    // Each single Replace goes on after its own replacement, which it never searches again: "a" by
    // "ba" replaces each "a" of the text once.
    void replaceGoesOnAfterItsReplacement()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QStringLiteral("a a\na"));
        editor->Replace1Click();
        ReplaceDialog *dialog = editor->replaceDialog();
        setFindText(dialog, QStringLiteral("a"));
        setReplaceText(dialog, QStringLiteral("ba"));
        for (const QString &after :
             {QStringLiteral("ba a\na"), QStringLiteral("ba ba\na"), QStringLiteral("ba ba\nba")}) {
            press(dialog, "Replace");
            QCOMPARE(text(editor), after);
        }
        // The text still holds three "a" letters, but they lie before the caret, so the fourth
        // press asks.
        dialogs.message(kEnd, QMessageBox::No);
        press(dialog, "Replace");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(text(editor), QStringLiteral("ba ba\nba"));
    }

    // One Tab leads from the text to find to the replacement, then to the boxes and the buttons.
    void tabOrder_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("order");
        // Up and Down are missing from this order because they are disabled in the find dialog,
        // and Tab passes over disabled controls.
        QTest::newRow("Find") << false
                              << QStringList{"FindText", "WholeWord", "MatchCase", "FindNext", "Cancel"};
        QTest::newRow("Replace") << true << QStringList{"FindText", "ReplaceText", "WholeWord",  "MatchCase",
                                                        "FindNext", "Replace",     "ReplaceAll", "Cancel"};
    }

    void tabOrder()
    {
        QFETCH(bool, replace);
        QFETCH(QStringList, order);
        TestSettings settings;
        FakeHost host;
        // The selected "abc" fills FindText when the dialog opens. With an empty field FindNext
        // would be disabled and Tab would pass over it.
        TEditForm *editor = openWith(host, QStringLiteral("abc"), 0, 3);
        SearchDialog *dialog = nullptr;
        if (replace) {
            editor->Replace1Click();
            dialog = editor->replaceDialog();
        } else {
            editor->Find1Click();
            dialog = editor->findDialog();
        }
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The first name is that of the control that has the focus when the dialog opens, so the
        // loop sends one Tab fewer than the order has entries.
        QStringList seen{QApplication::focusWidget()->objectName()};
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, order);
    }

    // Position 0 is "y", 1 to 300 are "a", 301 is the line break and the last 255 letters start at
    // 302. The selection of 300 letters is cut to 255, so the first press selects 1 to 255. The
    // second goes on at 256, where just 45 letters are left in the line, and so lands on 302; a
    // search that allowed overlaps would stop at 2.
    void longSelectionIsCutTo255()
    {
        TestSettings settings;
        FakeHost host;
        const QString as300(300, u'a');
        const QString as255(255, u'a');
        TEditForm *editor = openWith(host, u'y' + as300 + u'\n' + as255, 1, 301);
        editor->Find1Click();
        QCOMPARE(child<QLineEdit>(editor->findDialog(), "FindText")->text(), as255);
        press(editor->findDialog(), "FindNext");
        QCOMPARE(selStart(editor), 1);
        QCOMPARE(selected(editor), as255);
        press(editor->findDialog(), "FindNext");
        QCOMPARE(selStart(editor), 302);
        QCOMPARE(selected(editor), as255);

        editor->Replace1Click();
        // The replacement has the same limit: 400 letters set from code are cut to 255 too.
        setReplaceText(editor->replaceDialog(), QString(400, u'b'));
        QCOMPARE(child<QLineEdit>(editor->replaceDialog(), "ReplaceText")->text(), QString(255, u'b'));
    }

    // Runs through the actions, so that it covers what a menu item does. Each of the two triggers
    // must bring the message, with no icon, instead of a dialog.
    void emptyWindowOpensNoDialog()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QString());
        dialogs.message(kEmpty).message(kEmpty);
        editor->actions().Find1->trigger();
        editor->actions().PpReplace->trigger();
        VERIFY_DIALOGS(dialogs);
        for (const ScriptedDialogs::Seen &seen : dialogs.seen()) {
            QCOMPARE(seen.message.icon, QMessageBox::NoIcon);
            QCOMPARE(seen.message.caption, QStringLiteral("Zelvar"));
        }
        // A dialog that was not created and one that exists but is hidden are both accepted.
        QVERIFY(!editor->findDialog() || !editor->findDialog()->isVisible());
        QVERIFY(!editor->replaceDialog() || !editor->replaceDialog()->isVisible());
    }

    // Each row names an action and the dialog it must open; two actions lead to each dialog.
    void menusOpenTheDialogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("replace");
        QTest::newRow("Find1") << "Find1" << false;
        QTest::newRow("PpFind") << "PpFind" << false;
        QTest::newRow("Replace1") << "Replace1" << true;
        QTest::newRow("PpReplace") << "PpReplace" << true;
    }

    void menusOpenTheDialogs()
    {
        QFETCH(QString, item);
        QFETCH(bool, replace);
        TestSettings settings;
        FakeHost host;
        // The selected "b" must turn up in FindText, which shows that the action passes the
        // selection on as the click handlers do.
        TEditForm *editor = openWith(host, QStringLiteral("abc"), 1, 2);
        editorAction(editor, item)->trigger();
        SearchDialog *dialog = replace ? static_cast<SearchDialog *>(editor->replaceDialog())
                                       : static_cast<SearchDialog *>(editor->findDialog());
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(child<QLineEdit>(dialog, "FindText")->text(), QStringLiteral("b"));
        SearchDialog *other = replace ? static_cast<SearchDialog *>(editor->findDialog())
                                      : static_cast<SearchDialog *>(editor->replaceDialog());
        QVERIFY(!other || !other->isVisible());
    }

    // Cancel hides the dialog and keeps the object, so the replacement and both boxes survive to
    // the next use. The last step proves that the boxes also still take effect: from caret 4,
    // "concat" fails the whole word test and "Cat" the case test, so just the last "cat" becomes
    // "dog". The first one lies before the caret.
    void dialogsKeepTheirSettingsBetweenUses()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QStringLiteral("cat concat Cat cat"), 0, 3);
        editor->Replace1Click();
        ReplaceDialog *dialog = editor->replaceDialog();
        setReplaceText(dialog, QStringLiteral("dog"));
        child<QCheckBox>(dialog, "WholeWord")->setChecked(true);
        child<QCheckBox>(dialog, "MatchCase")->setChecked(true);
        press(dialog, "Cancel");
        QVERIFY(!dialog->isVisible());

        // Open again on the next word: the text to find follows the selection, the rest stays.
        QTextCursor cursor = editor->REdit()->textCursor();
        cursor.setPosition(4);
        editor->REdit()->setTextCursor(cursor);
        editor->Replace1Click();
        // The same object must come back; the pointer taken before Cancel is used from here on.
        QCOMPARE(editor->replaceDialog(), dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(child<QLineEdit>(dialog, "FindText")->text(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "ReplaceText")->text(), QStringLiteral("dog"));
        QVERIFY(child<QCheckBox>(dialog, "WholeWord")->isChecked());
        QVERIFY(child<QCheckBox>(dialog, "MatchCase")->isChecked());
        setFindText(dialog, QStringLiteral("cat"));
        dialogs.message(kEnd, QMessageBox::No);
        press(dialog, "ReplaceAll");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(text(editor), QStringLiteral("cat concat Cat dog"));
    }

    // An already open dialog keeps the text it shows; Find Next searches for that, from the new place.
    void openDialogKeepsItsTextAtTheNewPlace()
    {
        TestSettings settings;
        FakeHost host;
        TEditForm *editor = openWith(host, QStringLiteral("ab cd ab cd ab"));
        editor->Find1Click();
        setFindText(editor->findDialog(), QStringLiteral("ab"));
        press(editor->findDialog(), "FindNext");
        QCOMPARE(selStart(editor), 0);
        QTextCursor cursor = editor->REdit()->textCursor();
        cursor.setPosition(7);
        cursor.setPosition(11, QTextCursor::KeepAnchor);
        editor->REdit()->setTextCursor(cursor);
        editor->Find1Click();
        QCOMPARE(child<QLineEdit>(editor->findDialog(), "FindText")->text(), QStringLiteral("ab"));
        press(editor->findDialog(), "FindNext");
        QCOMPARE(selStart(editor), 12);
    }

    // The text is typed key by key so that there are undo steps before Replace All. One Undo must
    // bring back the four replaced words together and leave the typing alone, and one redo must
    // replace them again.
    void undoTakesBackReplaceAllWhole()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        TEditForm *editor = openWith(host, QString());
        QTest::keyClicks(editor->REdit(), QStringLiteral("ab ab"));
        QTest::keyClick(editor->REdit(), Qt::Key_Return);
        QTest::keyClicks(editor->REdit(), QStringLiteral("ab ab tail"));
        const QString typed = text(editor);
        QTextCursor cursor = editor->REdit()->textCursor();
        // Typing leaves the caret at the end; from 0 the search reaches all four words.
        cursor.setPosition(0);
        editor->REdit()->setTextCursor(cursor);

        editor->Replace1Click();
        setFindText(editor->replaceDialog(), QStringLiteral("ab"));
        setReplaceText(editor->replaceDialog(), QStringLiteral("cd"));
        dialogs.message(kEnd, QMessageBox::No);
        press(editor->replaceDialog(), "ReplaceAll");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(text(editor), QStringLiteral("cd cd\ncd cd tail"));

        editor->Undo1Click();
        QCOMPARE(text(editor), typed);
        editor->REdit()->redo();
        QCOMPARE(text(editor), QStringLiteral("cd cd\ncd cd tail"));
    }

    // A single Replace is a step of its own: Undo takes back just it, then the typing before it.
    void undoTakesBackOneReplace()
    {
        TestSettings settings;
        FakeHost host;
        TEditForm *editor = openWith(host, QStringLiteral("one two one"));
        // The " x" typed here is the older undo step that the second Undo must remove by itself.
        editor->REdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->REdit(), QStringLiteral(" x"));
        QTextCursor cursor = editor->REdit()->textCursor();
        // Caret 1 is past the start of the first "one", so Replace changes the one at 8.
        cursor.setPosition(1);
        editor->REdit()->setTextCursor(cursor);
        editor->Replace1Click();
        setFindText(editor->replaceDialog(), QStringLiteral("one"));
        setReplaceText(editor->replaceDialog(), QStringLiteral("three"));
        press(editor->replaceDialog(), "Replace");
        QCOMPARE(text(editor), QStringLiteral("one two three x"));

        editor->Undo1Click();
        QCOMPARE(text(editor), QStringLiteral("one two one x"));
        editor->Undo1Click();
        QCOMPARE(text(editor), QStringLiteral("one two one"));
    }

    // A loaded report is not in model mode, yet Replace All works on it as on a model. Case is
    // ignored, so "QUEUE" and "queue" are both replaced, and each \r\n of the file counts as a
    // single \n in the text.
    void readOnlyWindowIsSearchedAndReplacedAlike()
    {
        TestSettings settings;
        FakeHost host;
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.rpt"));
        QFile file(path);
        // Opened without the Text flag, so the \r\n pairs reach the disk as written on any
        // platform. The file is closed before LoadFile so that its contents are flushed.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("QUEUE 1\r\nqueue 2\r\n");
        file.close();
        TEditForm *editor = host.create();
        editor->LoadFile(path);
        QVERIFY(!editor->isModelMode());
        editor->Replace1Click();
        setFindText(editor->replaceDialog(), QStringLiteral("queue"));
        setReplaceText(editor->replaceDialog(), QStringLiteral("Q"));
        dialogs.message(kEnd, QMessageBox::No);
        press(editor->replaceDialog(), "ReplaceAll");
        VERIFY_DIALOGS(dialogs);
        QCOMPARE(text(editor), QStringLiteral("Q 1\nQ 2\n"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included here, after the class.
QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
