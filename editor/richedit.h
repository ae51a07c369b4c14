#pragma once

#include <QPlainTextEdit>
#include <functional>

// The editor's text control: a plain-text edit in Courier New 10 pt without wrapping that reports
// key releases and mouse presses (after it has handled them), and lets its window decide about the
// editing shortcuts (undo, cut, copy, paste, select all) before the control acts on them.
class RichEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit RichEdit(QWidget *parent = nullptr);

    // Room left of the text for a margin of the window's (0: none).
    void setLeftMargin(int width) { setViewportMargins(width, 0, 0, 0); }

    // Called for an editing shortcut; the key never reaches the control itself.
    std::function<void(QKeySequence::StandardKey)> editShortcut;

signals:
    void keyUp();
    void mouseDown();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static bool editingKey(QKeyEvent *event, QKeySequence::StandardKey *key);
};
