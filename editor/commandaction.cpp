/*
 * Ties a QAction to its owner, as parent and as context of the connection, so that a trigger runs
 * the handler through guarded() and neither action nor connection outlives the owner.
 */
#include "commandaction.h"

#include "errorguard.h"

#include <QAction>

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

} // namespace CommandAction
