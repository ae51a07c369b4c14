/*
 * Passes double-clicks on a widget to a handler and finds the window or model that such a click
 * should lead to. The lookups climb from a widget to its MDI subwindow, then go through the
 * subwindows of the same area, so a widget outside an MDI area finds nothing.
 */
#include "errornavigation.h"

#include "document.h"
#include "errorguard.h"

#include <QEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

namespace {

class DoubleClickWatcher : public QObject
{
public:
    // As a child of owner, the filter lives until owner is destroyed, so whatever the handler
    // captures must last as long.
    DoubleClickWatcher(QObject *owner, std::function<bool(const QPoint &)> handler)
        : QObject(owner), m_handler(std::move(handler))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            // The position is in the watched widget's own coordinates.
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            bool taken = false;
            ErrorGuard::run([&] { taken = m_handler(position); });
            // Taken: the text control must not go on to select a word and take the focus back.
            if (taken)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QPoint &)> m_handler;
};

bool sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // The canonical path is empty for a file that doesn't exist; without the check for that, two
    // different missing files would count as the same one.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

QMdiSubWindow *subWindowOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    }
    return nullptr;
}

// A document window owns the document it shows.
Document *documentOf(QMdiSubWindow *sub)
{
    // Only a direct child counts, so a Document deeper in the widget tree is not found.
    return sub->widget() ? sub->widget()->findChild<Document *>(QString(), Qt::FindDirectChildrenOnly)
                         : nullptr;
}

QList<QMdiSubWindow *> windowsBeside(QWidget *from)
{
    QMdiSubWindow *own = subWindowOf(from);
    QMdiArea *area = own ? own->mdiArea() : nullptr;
    return area ? area->subWindowList() : QList<QMdiSubWindow *>();
}

} // namespace

void watchDoubleClicks(QWidget *widget, QObject *owner, std::function<bool(const QPoint &)> onDoubleClick)
{
    widget->installEventFilter(new DoubleClickWatcher(owner, std::move(onDoubleClick)));
}

QWidget *windowShowing(QWidget *from, const Document *document)
{
    for (QMdiSubWindow *sub : windowsBeside(from)) {
        // The null check matters because documentOf() gives null for a window without a Document,
        // which would otherwise match a null argument.
        if (document && documentOf(sub) == document)
            return sub->widget();
    }
    return nullptr;
}

Document *findModel(QWidget *from, const QString &fileName)
{
    if (fileName.isEmpty())
        return nullptr;
    for (QMdiSubWindow *sub : windowsBeside(from)) {
        Document *document = documentOf(sub);
        if (document && document->isModel() && sameFile(document->fileName(), fileName))
            return document;
    }
    return nullptr;
}

void activateEditor(QWidget *editor)
{
    QMdiSubWindow *sub = subWindowOf(editor);
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    // Focus is set last, since activating a subwindow can itself move the focus to another widget.
    editor->setFocus();
}
