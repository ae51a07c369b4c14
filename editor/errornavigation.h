#pragma once

#include <QString>
#include <functional>

class Document;
class QObject;
class QPoint;
class QWidget;

// What a report window needs to lead from an error line to its model window.

// Calls onDoubleClick with the position of every double-click on widget; when it answers true the
// widget does not get the double-click.
void watchDoubleClicks(QWidget *widget, QObject *owner, std::function<bool(const QPoint &)> onDoubleClick);

// The document window beside `from` (in the same MDI area) that shows document; nullptr when none.
QWidget *windowShowing(QWidget *from, const Document *document);

// The model among the documents shown beside `from` whose file is fileName; nullptr when none.
Document *findModel(QWidget *from, const QString &fileName);

// Makes editor the active document window.
void activateEditor(QWidget *editor);
