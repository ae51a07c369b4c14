#include "firstpaintprobe.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_seen)
            return false;
        auto *view = qobject_cast<QPlainTextEdit *>(watched->parent());
        if (!view || view->viewport() != watched)
            return false;
        m_seen = true;
        // The paint reaches the screen before control is back in the event loop.
        QTimer::singleShot(0, [] {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

void installFirstPaintProbe()
{
    if (qEnvironmentVariableIsEmpty("ZELVAR_EXIT_AT_FIRST_PAINT"))
        return;
    qApp->installEventFilter(new FirstPaintProbe(qApp));
}
