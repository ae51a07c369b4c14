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
    // A dialog to the window manager: it stays above the main window it belongs to, which a plain
    // window of its own would fall behind at every click there.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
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
