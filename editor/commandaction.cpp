#include "commandaction.h"

#include "errorguard.h"
#include "helpviewer.h"

#include <QAction>
#include <QWidget>

namespace CommandAction {

QAction *make(QObject *owner, const char *name, const QString &caption, const QKeySequence &shortcut,
              std::function<void()> handler)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, owner,
                     guarded([handler = std::move(handler)] { handler(); }));
    return action;
}

void addHelpKey(QWidget *window, int context)
{
    auto *help = new QAction(window);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(help, &QAction::triggered, window,
                     guarded([window, context] { Help::showContext(window, context); }));
    window->addAction(help);
}

} // namespace CommandAction
