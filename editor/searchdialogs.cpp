/*
 * Builds the Find and Replace dialogs on one grid: texts and boxes in columns 0 and 1, buttons in
 * column 2. The base constructor makes the find text, the two boxes and Find Next, but leaves
 * placing the boxes to the subclass. The dialogs do no searching: they emit findNext() or
 * replace(), and the receiver reads the texts and options back from them. Buttons registered
 * through needsFindText() are enabled only while there is a text to find.
 */
#include "searchdialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit *textEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // The text to find and the replacement are both made here, so the same limit holds for both.
    edit->setMaxLength(SearchDialog::kMaxText);
    edit->setMinimumWidth(220);
    return edit;
}

// Tab leads through the widgets in the order given.
void chainTabOrder(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    // setTabOrder() takes pairs: {a, b, c} gives a to b, then b to c. The first widget has no
    // predecessor and is only remembered.
    for (QWidget *w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QLabel *label(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    // The letter after & in the caption becomes an Alt shortcut that puts the focus in the buddy.
    l->setBuddy(buddy);
    return l;
}

} // namespace

SearchDialog::SearchDialog(QWidget *parent)
    : QDialog(parent), m_findEdit(textEdit("FindText", this)),
      m_wholeWord(new QCheckBox(QStringLiteral("Только слово &целиком"), this)),
      m_matchCase(new QCheckBox(QStringLiteral("С &учётом регистра"), this)), m_grid(new QGridLayout(this))
{
    setModal(false);
    // The dialog takes the size its layout asks for, and the user cannot resize it.
    m_grid->setSizeConstraint(QLayout::SetFixedSize);
    m_wholeWord->setObjectName(QStringLiteral("WholeWord"));
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));
    m_grid->addWidget(label(QStringLiteral("Ч&то:"), m_findEdit, this), 0, 0);
    m_grid->addWidget(m_findEdit, 0, 1);
    QPushButton *next = addButton("FindNext", QStringLiteral("Найти &далее"), 0);
    // Enter in the find text presses this button.
    next->setDefault(true);
    needsFindText(next);
    connect(next, &QPushButton::clicked, this, &SearchDialog::findNext);
    connect(m_findEdit, &QLineEdit::textChanged, this, &SearchDialog::updateButtons);
}

QPushButton *SearchDialog::addButton(const char *name, const QString &caption, int row)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    m_grid->addWidget(button, row, 2);
    return button;
}

void SearchDialog::needsFindText(QPushButton *button)
{
    m_needText.append(button);
    // Set at once, since textChanged reports only later changes: in a new dialog the text is
    // empty, so the button starts disabled.
    button->setEnabled(!m_findEdit->text().isEmpty());
}

void SearchDialog::updateButtons()
{
    for (QPushButton *button : std::as_const(m_needText))
        button->setEnabled(!m_findEdit->text().isEmpty());
}

QString SearchDialog::findText() const
{
    return m_findEdit->text();
}

void SearchDialog::setFindText(const QString &text)
{
    // A text that differs from the present one emits textChanged, so the buttons follow as they do
    // when the user types.
    m_findEdit->setText(text.left(kMaxText));
}

TextSearch::Options SearchDialog::options() const
{
    // Given by position: match case first, whole word second. The order must agree with the fields
    // of TextSearch::Options.
    return {m_matchCase->isChecked(), m_wholeWord->isChecked()};
}

void SearchDialog::present()
{
    show();
    raise();
    activateWindow();
    // The dialog keeps its state while hidden, so the focus is put back in the find text at each
    // call, wherever it was left.
    m_findEdit->setFocus();
}

FindDialog::FindDialog(QWidget *parent) : SearchDialog(parent)
{
    setObjectName(QStringLiteral("FindDlg"));
    setWindowTitle(QStringLiteral("Найти"));

    auto *direction = new QGroupBox(QStringLiteral("Направление"), this);
    auto *up = new QRadioButton(QStringLiteral("&Вверх"), direction);
    auto *down = new QRadioButton(QStringLiteral("В&низ"), direction);
    up->setObjectName(QStringLiteral("Up"));
    down->setObjectName(QStringLiteral("Down"));
    down->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(up);
    directionLayout->addWidget(down);
    // Shown so the user sees which way the search runs, but it only ever runs down.
    direction->setEnabled(false);

    auto *boxes = new QVBoxLayout;
    boxes->addStretch();
    boxes->addWidget(m_wholeWord);
    boxes->addWidget(m_matchCase);
    auto *row = new QHBoxLayout;
    row->addLayout(boxes);
    row->addWidget(direction);
    // Rows 1 and 2, columns 0 and 1: left of the buttons and below the find text.
    grid()->addLayout(row, 1, 0, 2, 2);

    QPushButton *cancel = addButton("Cancel", QStringLiteral("Отмена"), 1);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Spare height goes to row 2, so Cancel in row 1 stays close under Find Next.
    grid()->setRowStretch(2, 1);
}

ReplaceDialog::ReplaceDialog(QWidget *parent)
    : SearchDialog(parent), m_replaceEdit(textEdit("ReplaceText", this))
{
    setObjectName(QStringLiteral("ReplaceDlg"));
    setWindowTitle(QStringLiteral("Заменить"));

    grid()->addWidget(label(QStringLiteral("Че&м:"), m_replaceEdit, this), 1, 0);
    grid()->addWidget(m_replaceEdit, 1, 1);

    QPushButton *replaceOne = addButton("Replace", QStringLiteral("&Заменить"), 1);
    QPushButton *replaceAll = addButton("ReplaceAll", QStringLiteral("Заменить &все"), 2);
    QPushButton *cancel = addButton("Cancel", QStringLiteral("Отмена"), 3);
    needsFindText(replaceOne);
    needsFindText(replaceAll);
    connect(replaceOne, &QPushButton::clicked, this, [this] {
        // Set before the signal: a directly connected slot runs inside the emit and reads
        // isReplaceAll() there. The value then stays until the next press of either button.
        m_replaceAll = false;
        emit replace();
    });
    connect(replaceAll, &QPushButton::clicked, this, [this] {
        m_replaceAll = true;
        emit replace();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *boxes = new QVBoxLayout;
    boxes->addWidget(m_wholeWord);
    boxes->addWidget(m_matchCase);
    // Rows 2 and 3, beside Replace All and Cancel; the empty row 4 takes the spare height.
    grid()->addLayout(boxes, 2, 0, 2, 2);
    grid()->setRowStretch(4, 1);

    // The replacement is typed right after the text to find: one Tab leads from one to the other.
    chainTabOrder({m_findEdit, m_replaceEdit, m_wholeWord, m_matchCase,
                   findChild<QPushButton *>(QStringLiteral("FindNext")), replaceOne, replaceAll, cancel});
}

QString ReplaceDialog::replaceText() const
{
    return m_replaceEdit->text();
}
