#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QObject;

namespace CommandAction {

// A command of owner: an action named name (tests find it by that), with its caption and key, whose
// handler runs under the error guard.
QAction *make(QObject *owner, const char *name, const QString &caption, const QKeySequence &shortcut,
              std::function<void()> handler);

} // namespace CommandAction
