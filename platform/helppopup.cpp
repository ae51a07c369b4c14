#include "helppopup.h"

#include "helpbrowser.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 360;
constexpr int kMaxHeight = 320;
} // namespace

HelpPopup::HelpPopup(QHelpEngineCore *engine, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), m_browser(new HelpBrowser(engine, this))
{
    setObjectName(QStringLiteral("HelpPopup"));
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
    // As tall as the text needs, within reason, and kept on the screen.
    QTextDocument *doc = m_browser->document();
    doc->setTextWidth(kWidth - 2 * m_browser->frameWidth() - 4);
    const int height = qMin(kMaxHeight, int(doc->size().height()) + 8);
    resize(kWidth, height);
    QPoint position = screenPosition;
    if (QScreen *screen = QGuiApplication::screenAt(screenPosition)) {
        const QRect area = screen->availableGeometry();
        position.setX(qBound(area.left(), position.x(), qMax(area.left(), area.right() - kWidth)));
        position.setY(qBound(area.top(), position.y(), qMax(area.top(), area.bottom() - height)));
    }
    move(position);
    show();
}
