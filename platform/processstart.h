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

// Starts QDir(directory).absoluteFilePath(programFileName) (never looked up on PATH) in directory with
// the given arguments and empty standard input, then waits in a local event loop until it ends or the
// user aborts it from the console. mainWindow (may be null) is hidden meanwhile and shown and
// activated afterwards. Returns 0 when the program started, whatever became of it; otherwise a
// StartError, and mainWindow was never hidden.
int run(const QString &directory, const QString &programFileName, const QStringList &arguments,
        QWidget *mainWindow);

} // namespace ProcessStart
