#include "sessionview.h"

#include <QScreen>

namespace SessionView {

void bringBack(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void openBeside(QWidget *owner, QWidget *window, double across, double down)
{
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPoint at = owner->mapToGlobal(QPoint(int(owner->width() * across), int(owner->height() * down)));
    if (const QScreen *screen = owner->screen()) {
        const QRect free = screen->availableGeometry();
        at.setX(qBound(free.left(), at.x(), qMax(free.left(), free.right() - window->width())));
        at.setY(qBound(free.top(), at.y(), qMax(free.top(), free.bottom() - window->height())));
    }
    window->move(at);
    bringBack(window);
}

} // namespace SessionView
