/*
 * Gives a window an F1 action, run under the error guard and owned by the window.
 */
#include "helpkey.h"

#include "errorguard.h"
#include "helpviewer.h"

#include <QAction>
#include <QWidget>

namespace Help {

void addHelpKey(QWidget *window, int context)
{
    auto *help = new QAction(window);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(help, &QAction::triggered, window,
                     guarded([window, context] { showContext(window, context); }));
    // The shortcut works only once the action belongs to a widget.
    window->addAction(help);
}

} // namespace Help
