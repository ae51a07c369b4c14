#pragma once

#include "textsearch.h"

#include <QDialog>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// What the Find and Replace dialogs share: the text to find (at most 255 characters), the whole-word
// and match-case boxes, Find Next and Cancel. They are modeless: Cancel or Esc only hides them, and
// they keep their texts and boxes for the next time.
class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxText = 255;

    QString findText() const;
    // Keeps the first 255 characters.
    void setFindText(const QString &text);
    TextSearch::Options options() const;

    // Shows the dialog without waiting for it, or brings it to the front when it is open.
    void present();

signals:
    void findNext();

protected:
    explicit SearchDialog(QWidget *parent);
    // Builds the common controls; the subclass adds its own rows and buttons to the grid.
    QGridLayout *grid() const { return m_grid; }
    QPushButton *addButton(const char *name, const QString &caption, int row);
    // Buttons that make no sense without a text to find.
    void needsFindText(QPushButton *button);

    QLineEdit *m_findEdit;
    QCheckBox *m_wholeWord;
    QCheckBox *m_matchCase;

private:
    void updateButtons();

    QGridLayout *m_grid;
    QList<QPushButton *> m_needText;
};

// Find: the direction buttons are there but disabled, with "down" chosen: the search runs forward only.
class FindDialog : public SearchDialog
{
    Q_OBJECT
public:
    explicit FindDialog(QWidget *parent);
};

// Replace: a replacement text beside the find text; Replace and Replace All both raise replace(),
// isReplaceAll() tells which was pressed.
class ReplaceDialog : public SearchDialog
{
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget *parent);

    QString replaceText() const;
    bool isReplaceAll() const { return m_replaceAll; }

signals:
    void replace();

private:
    QLineEdit *m_replaceEdit;
    bool m_replaceAll = false;
};
