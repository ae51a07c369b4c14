#include "helpviewer.h"

namespace Help {
namespace {

// Until the program installs its viewer, help shows nothing.
class SilentBackend final : public Backend
{
public:
    void command(QWidget *, const QString &, Command, int, QPoint) override {}
};

SilentBackend silentBackend;
Backend *current = &silentBackend;
QString file;

void send(QWidget *caller, Command command, int data, QPoint position = {})
{
    if (file.isEmpty())
        return;
    current->command(caller, file, command, data, position);
}

} // namespace

void setHelpFile(const QString &path)
{
    file = path;
}
QString helpFile()
{
    return file;
}
void setBackend(Backend *backend)
{
    current = backend ? backend : &silentBackend;
}
void releaseBackend(Backend *backend)
{
    if (current == backend)
        current = &silentBackend;
}

void showContext(QWidget *caller, int context)
{
    send(caller, Context, context);
}
void showFinder(QWidget *caller)
{
    send(caller, Finder, 0);
}

void showPopup(QWidget *caller, int context, QPoint screenPosition)
{
    send(caller, SetPopupPos, 0, screenPosition);
    send(caller, ContextPopup, context, screenPosition);
}

} // namespace Help
