#pragma once

#include <QString>
#include <functional>

class QObject;
class QPoint;
class QWidget;
class TEditForm;

// What a report window needs to lead from an error line to its model window.

// Calls onDoubleClick with the position of every double-click on widget; when it answers true the
// widget does not get the double-click.
void watchDoubleClicks(QWidget *widget, QObject *owner, std::function<bool(const QPoint &)> onDoubleClick);

// The model window among the document windows beside `from` that shows fileName; nullptr when none.
TEditForm *findEditorOf(QWidget *from, const QString &fileName);

// Makes editor the active document window.
void activateEditor(TEditForm *editor);
