/*
 * Shows a help topic or a short message in a frameless popup near a given screen point. Both ways
 * in fill the browser first and then call popUp, which measures that content, sizes the frame and
 * places it.
 */
#include "helppopup.h"

#include "helpbrowser.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int kWidth = 360;
constexpr int kMaxHeight = 320;
} // namespace

HelpPopup::HelpPopup(QHelpEngineCore *engine, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), m_browser(new HelpBrowser(engine, this))
{
    setObjectName(QStringLiteral("HelpPopup"));
    // The popup deletes itself on closing, so it must be created with new and not used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_browser);
    m_browser->setFrameStyle(QFrame::NoFrame);
}

void HelpPopup::showTopic(const QUrl &url, QPoint screenPosition)
{
    m_browser->setSource(url);
    popUp(screenPosition);
}

void HelpPopup::showMessage(const QString &text, QPoint screenPosition)
{
    m_browser->showMessage(QStringLiteral("Справка недоступна"), text);
    popUp(screenPosition);
}

void HelpPopup::popUp(QPoint screenPosition)
{
    // As tall as the text needs, within reason, and kept on the screen. The text is measured on a
    // copy: the browser lays its own document out at its current, still unsized width.
    const std::unique_ptr<QTextDocument> probe(m_browser->document()->clone());
    // With a frame width of 1 and no frame on the browser, the text gets 360 - 2 * (1 + 1) = 356
    // pixels; the added 1 is the layout margin.
    probe->setTextWidth(kWidth - 2 * (frameWidth() + 1) - 2 * m_browser->frameWidth());
    const int height = qMin(kMaxHeight, int(probe->size().height()) + 2 * (frameWidth() + 1) + 2);
    resize(kWidth, height);
    QPoint position = screenPosition;
    if (QScreen *screen = QGuiApplication::screenAt(screenPosition)) {
        const QRect area = screen->availableGeometry();
        // On an area from 0 to 1919, x = 1800 moves to 1919 - 360 = 1559. The qMax keeps the upper
        // bound from falling below the lower one on a screen narrower than the popup.
        position.setX(qBound(area.left(), position.x(), qMax(area.left(), area.right() - kWidth)));
        position.setY(qBound(area.top(), position.y(), qMax(area.top(), area.bottom() - height)));
    }
    move(position);
    show();
}
