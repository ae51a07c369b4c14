#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// The workbench's help: a help file named by the configuration, opened at a context number, as a
// pop-up topic, or at its contents and index. With no help file set every command does nothing.
namespace Help {

// Commands as the help file understands them.
enum Command
{
    Context = 1,
    ContextPopup = 8,
    Finder = 11,
    SetPopupPos = 13
};

class Backend
{
public:
    virtual ~Backend() = default;
    virtual void command(QWidget *caller, const QString &helpFile, Command command, int data,
                         QPoint position) = 0;
};

void setHelpFile(const QString &path);
QString helpFile();
// The help file that should have been there when none is set: the first help command says it is
// missing (once), instead of doing nothing. Empty: the commands stay silent.
void setMissingHelpFile(const QString &path);

// Installs a backend (not owned); nullptr brings back the built-in one, which shows nothing.
void setBackend(Backend *backend);
// Brings back the built-in backend if backend is the one installed (a backend that goes away).
void releaseBackend(Backend *backend);

void showContext(QWidget *caller, int context);
void showFinder(QWidget *caller);
void showPopup(QWidget *caller, int context, QPoint screenPosition);

} // namespace Help
