/*
 * Turns the workbench's help calls into commands and hands them, with the current help file, to
 * the installed backend. The public calls meet in send(), which stops short of the backend while
 * no file is set.
 */
#include "helpviewer.h"

#include "dialogs.h"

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
QString missingFile;
bool missingTold = false;

void send(QWidget *caller, Command command, int data, QPoint position = {})
{
    if (file.isEmpty()) {
        // setMissingHelpFile() arms the message again. As showPopup() sends two commands, the flag
        // also keeps it from telling twice.
        if (!missingFile.isEmpty() && !missingTold) {
            missingTold = true;
            Dialogs::error(caller, QStringLiteral("Файл справки не найден: ") + missingFile);
        }
        return;
    }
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
void setMissingHelpFile(const QString &path)
{
    missingFile = path;
    missingTold = false;
}
void setBackend(Backend *backend)
{
    current = backend ? backend : &silentBackend;
}
void releaseBackend(Backend *backend)
{
    // A backend that was already replaced must not remove its successor.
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
    // QtHelpBackend stores this point and reads it on ContextPopup, so the position has to go
    // first.
    send(caller, SetPopupPos, 0, screenPosition);
    send(caller, ContextPopup, context, screenPosition);
}

} // namespace Help
