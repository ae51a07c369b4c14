#include "blockmargin.h"

#include "blockmarginmodel.h"
#include "richedit.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QToolTip>

namespace {

// Room before each count column, in digit widths.
constexpr int kGap = 1;

} // namespace

BlockMargin::BlockMargin(RichEdit *edit, std::function<const BlockMarginModel &()> model)
    : QWidget(edit), m_edit(edit), m_model(std::move(model))
{
    setObjectName(QStringLiteral("BlockMargin"));
    setFont(edit->font());
    setAutoFillBackground(false);
    hide();
}

void BlockMargin::setShown(bool shown)
{
    if (shown == m_shown) {
        if (shown)
            refresh();
        return;
    }
    m_shown = shown;
    if (shown) {
        m_following = connect(m_edit, &QPlainTextEdit::updateRequest, this, &BlockMargin::follow);
        m_edit->installEventFilter(this);
        refresh();
        show();
    } else {
        disconnect(m_following);
        m_edit->removeEventFilter(this);
        hide();
        m_width = 0;
        m_edit->setLeftMargin(0);
    }
}

void BlockMargin::refresh()
{
    if (!m_shown)
        return;
    const int width = fittingWidth();
    if (width != m_width) {
        m_width = width;
        m_edit->setLeftMargin(width);
        place();
    }
    update();
}

int BlockMargin::fittingWidth() const
{
    const BlockMarginModel &model = m_model();
    const QFontMetrics metrics(font());
    const int digit = metrics.horizontalAdvance(u'9');
    // The marks take a line's height, the counts their digits with a gap before each column.
    int width = metrics.height() + digit / 2;
    if (model.hasCounts())
        width += digit * (model.currentDigits() + model.entriesDigits() + 2 * kGap);
    return width;
}

void BlockMargin::place()
{
    const QRect frame = m_edit->contentsRect();
    setGeometry(frame.left(), frame.top(), m_width, frame.height());
}

void BlockMargin::follow(const QRect &rect, int dy)
{
    if (dy != 0)
        scroll(0, dy);
    else
        update(0, rect.y(), width(), rect.height());
}

bool BlockMargin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

int BlockMargin::lineAt(int y) const
{
    const QTextCursor cursor = m_edit->cursorForPosition(QPoint(0, y));
    const QRect rect = m_edit->cursorRect(cursor);
    if (y < rect.top() || y >= rect.bottom() + 1)
        return 0;
    return cursor.blockNumber() + 1;
}

bool BlockMargin::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = m_model().toolTip(lineAt(help->pos().y()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void BlockMargin::mousePressEvent(QMouseEvent *event)
{
    const int line = event->button() == Qt::LeftButton ? lineAt(event->position().toPoint().y()) : 0;
    if (line > 0)
        emit clicked(line);
    else
        QWidget::mousePressEvent(event);
}

void BlockMargin::paintEvent(QPaintEvent *event)
{
    const BlockMarginModel &model = m_model();
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(width() - 1, event->rect().top(), width() - 1, event->rect().bottom());
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int digit = metrics.horizontalAdvance(u'9');
    const int markSize = metrics.height();
    const int currentRight = markSize + digit * (kGap + model.currentDigits());
    const int entriesRight = currentRight + digit * (kGap + model.entriesDigits());
    painter.setPen(palette().color(QPalette::WindowText));

    for (QTextBlock block = m_edit->cursorForPosition(QPoint(0, 0)).block(); block.isValid();
         block = block.next()) {
        const QRect line = m_edit->cursorRect(QTextCursor(block));
        if (line.top() > event->rect().bottom())
            break;
        if (line.bottom() < event->rect().top())
            continue;
        const BlockMarginModel::Line shown = model.line(block.blockNumber() + 1);
        const QRect mark(0, line.top() + (line.height() - markSize) / 2, markSize, markSize);
        if (shown.stopPoint) {
            painter.setBrush(QColor(200, 30, 30));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(mark.adjusted(2, 2, -2, -2));
        }
        if (shown.active) {
            // An arrow pointing at the line, over the stop point when there is one.
            const QRectF box = QRectF(mark).adjusted(1.5, 2.5, -1.5, -2.5);
            QPainterPath arrow;
            arrow.moveTo(box.left(), box.top() + box.height() * 0.3);
            arrow.lineTo(box.center().x(), box.top() + box.height() * 0.3);
            arrow.lineTo(box.center().x(), box.top());
            arrow.lineTo(box.right(), box.center().y());
            arrow.lineTo(box.center().x(), box.bottom());
            arrow.lineTo(box.center().x(), box.top() + box.height() * 0.7);
            arrow.lineTo(box.left(), box.top() + box.height() * 0.7);
            arrow.closeSubpath();
            painter.setBrush(QColor(250, 200, 30));
            painter.setPen(QPen(QColor(120, 90, 0), 1));
            painter.drawPath(arrow);
        }
        if (shown.block) {
            painter.setPen(palette().color(QPalette::WindowText));
            const int top = line.top();
            const int height = line.height();
            painter.drawText(QRect(0, top, currentRight, height), Qt::AlignRight | Qt::AlignVCenter,
                             shown.current);
            painter.drawText(QRect(currentRight, top, entriesRight - currentRight, height),
                             Qt::AlignRight | Qt::AlignVCenter, shown.entries);
        }
    }
}
