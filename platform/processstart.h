#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Runs one of the GPSS programs and waits for it, showing its output in a console window while the
// main window steps aside.
namespace ProcessStart {

// Error codes of a failed start, as the system reports them on Windows.
enum StartError
{
    FileNotFound = 2,
    AccessDenied = 5,
    BadProgram = 193
};

// How a run ended.
struct Outcome
{
    enum class End
    {
        NotStarted, // code: the StartError
        Exited,     // code: the program's exit status
        Crashed,    // killed by a signal it did not ask for; code 0
        Aborted     // the user ended it from the console; code 0
    };
    End end = End::NotStarted;
    int code = 0;

    bool started() const { return end != End::NotStarted; }
    bool succeeded() const { return end == End::Exited && code == 0; }
};

// Why the program at programPath did not start, as a user can act on it (Russian, no full stop): the
// file is missing, is not a runnable file, or the system refused it.
QString whyNotStarted(const QString &programPath);

// Starts QDir(programDirectory).absoluteFilePath(programFileName) (never looked up on PATH) in
// workingDirectory with the given arguments and empty standard input, then waits in a local event loop
// until it ends or the user aborts it from the console. mainWindow (may be null) is hidden meanwhile
// and shown and activated afterwards; when the program can't be started it is never hidden.
Outcome run(const QString &programDirectory, const QString &workingDirectory, const QString &programFileName,
            const QStringList &arguments, QWidget *mainWindow);

} // namespace ProcessStart
