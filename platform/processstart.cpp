#include "processstart.h"

#include "consolewindow.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QWidget>

namespace ProcessStart {
namespace {

// How long a program asked to end may take before it is killed.
constexpr int abortGraceMs = 2000;

// Why the system would refuse the file, judged before trying; 0 when nothing speaks against it.
int refusalFor(const QString &programPath)
{
    const QFileInfo file(programPath);
    if (!file.exists())
        return FileNotFound;
    if (file.isDir() || !file.isExecutable())
        return AccessDenied;
    return 0;
}

void stepAside(QWidget *mainWindow)
{
    if (mainWindow)
        mainWindow->hide();
}

void comeBack(QWidget *mainWindow)
{
    if (!mainWindow)
        return;
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
}

} // namespace

int run(const QString &directory, const QString &programFileName, const QStringList &arguments,
        QWidget *mainWindow)
{
    const QDir workDir(directory);
    const QString programPath = workDir.absoluteFilePath(programFileName);
    if (const int refused = refusalFor(programPath))
        return refused;

    // Owned by the main window so that closing it never counts as closing the application's last window.
    ConsoleWindow console(programFileName, mainWindow);
    QProcess process;
    process.setProgram(programPath);
    process.setArguments(arguments);
    process.setWorkingDirectory(workDir.absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &console,
                     [&] { console.appendOutput(process.readAllStandardOutput()); });
    QObject::connect(&console, &ConsoleWindow::abortRequested, &process, [&] {
        process.terminate();
        QTimer::singleShot(abortGraceMs, &process, [&] { process.kill(); });
    });

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        const int refused = refusalFor(programPath);
        return refused ? refused : BadProgram;
    }

    stepAside(mainWindow);
    console.show();
    // finished() is only delivered by the event loop, so it cannot slip by before exec().
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    console.appendOutput(process.readAllStandardOutput());
    console.hide();
    comeBack(mainWindow);
    return 0;
}

} // namespace ProcessStart
