/*
 * Gives a plain-text control its own handling of the editing shortcuts. Such a key passes through
 * twice: first as a ShortcutOverride event, which event() accepts so that no menu shortcut takes
 * it, then as the key press itself, which keyPressEvent() hands to the editShortcut callback. Both
 * ask editingKey(), so they agree on which keys count. While no callback is set, these keys go to
 * the base class like any other.
 */
#include "richedit.h"

#include <QKeyEvent>
#include <QTextDocument>

RichEdit::RichEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    QFont font(QStringLiteral("Courier New"));
    // Where Courier New is missing, the hint makes Qt choose another fixed-pitch font.
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // A right click emits customContextMenuRequested instead of opening Qt's standard menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setUndoRedoEnabled(true);
    // A match found from the Find dialog stays marked while the keyboard is in the dialog.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setBrush(QPalette::Inactive, role, colours.brush(QPalette::Active, role));
    setPalette(colours);
}

// *key is written only when the result is true; a caller must test the result before reading it.
bool RichEdit::editingKey(QKeyEvent *event, QKeySequence::StandardKey *key)
{
    static const QKeySequence::StandardKey keys[] = {QKeySequence::Undo, QKeySequence::Cut,
                                                     QKeySequence::Copy, QKeySequence::Paste,
                                                     QKeySequence::SelectAll};
    const QKeyCombination pressed = event->keyCombination();
    for (QKeySequence::StandardKey k : keys) {
        // Only the Ctrl+letter forms: Shift+Del, Ctrl+Ins and the like stay the control's own.
        for (const QKeySequence &seq : QKeySequence::keyBindings(k)) {
            if (seq.count() == 1 && seq[0] == pressed &&
                (pressed.keyboardModifiers() == Qt::ControlModifier)) {
                *key = k;
                return true;
            }
        }
    }
    return false;
}

bool RichEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        QKeySequence::StandardKey key;
        if (editShortcut && editingKey(static_cast<QKeyEvent *>(e), &key)) {
            // Keep the key for keyPressEvent rather than the menu's shortcut.
            e->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void RichEdit::keyPressEvent(QKeyEvent *e)
{
    QKeySequence::StandardKey key;
    if (editShortcut && editingKey(e, &key)) {
        e->accept();
        editShortcut(key);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void RichEdit::keyReleaseEvent(QKeyEvent *e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    emit keyUp();
}

void RichEdit::mousePressEvent(QMouseEvent *e)
{
    // The base class moves the caret first, so a slot of mouseDown() reads the new position.
    QPlainTextEdit::mousePressEvent(e);
    emit mouseDown();
}
