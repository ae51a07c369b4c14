#pragma once

#include "editunit.h"

#include <QAction>
#include <QString>

// Tables of cases name an editor window's commands; the window itself holds them as typed members.
inline QAction *editorAction(const TEditForm *editor, const QString &name)
{
    return editor->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}
