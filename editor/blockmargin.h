#pragma once

#include <QMetaObject>
#include <QWidget>

#include <functional>

class BlockMarginModel;
class RichEdit;

// The strip beside a model's text that shows each block line's counts, the stop points and the active
// transaction's line, as its model says. It sits in the text control's left viewport margin and follows
// the text as it scrolls; hidden, it takes no room and follows nothing.
class BlockMargin : public QWidget
{
    Q_OBJECT

public:
    // model: what to show, asked for at every paint (the stop points move with the text's lines).
    BlockMargin(RichEdit *edit, std::function<const BlockMarginModel &()> model);

    void setShown(bool shown);
    // The model changed: the margin fits its width to it and repaints.
    void refresh();

signals:
    // A click on the margin beside line (from 1): its stop point goes on or off.
    void clicked(int line);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int fittingWidth() const;
    void place();
    void follow(const QRect &rect, int dy);
    int lineAt(int y) const;

    RichEdit *m_edit;
    std::function<const BlockMarginModel &()> m_model;
    QMetaObject::Connection m_following;
    bool m_shown = false;
    int m_width = 0; // the room the text leaves now
};
