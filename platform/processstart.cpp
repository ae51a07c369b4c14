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

QString whyNotStarted(const QString &programPath)
{
    const QFileInfo file(programPath);
    if (!file.exists())
        return QStringLiteral("файла нет");
    if (file.isDir())
        return QStringLiteral("это папка, а не программа");
    if (!file.isExecutable())
        return QStringLiteral("у файла нет права на выполнение");
    return QStringLiteral(
        "система не может выполнить этот файл (он повреждён или сделан для другой системы)");
}

Outcome run(const QString &programDirectory, const QString &workingDirectory, const QString &programFileName,
            const QStringList &arguments, QWidget *mainWindow)
{
    const QString programPath = QDir(programDirectory).absoluteFilePath(programFileName);
    if (const int refused = refusalFor(programPath))
        return {Outcome::End::NotStarted, refused};

    // Owned by the main window so that closing it never counts as closing the application's last window.
    ConsoleWindow console(programFileName, mainWindow);
    QProcess process;
    process.setProgram(programPath);
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir(workingDirectory).absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    bool aborted = false;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &console,
                     [&] { console.appendOutput(process.readAllStandardOutput()); });
    QObject::connect(&console, &ConsoleWindow::abortRequested, &process, [&] {
        aborted = true;
        process.terminate();
        QTimer::singleShot(abortGraceMs, &process, [&] { process.kill(); });
    });

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);

    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        const int refused = refusalFor(programPath);
        return {Outcome::End::NotStarted, refused ? refused : BadProgram};
    }

    stepAside(mainWindow);
    console.show();
    // finished() is only delivered by the event loop, so it cannot slip by before exec().
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    console.appendOutput(process.readAllStandardOutput());
    console.hide();
    comeBack(mainWindow);

    // A program asked to stop may still end with a status of its own (the simulator writes what it has
    // and exits); it was aborted all the same.
    if (aborted)
        return {Outcome::End::Aborted, 0};
    if (process.exitStatus() == QProcess::CrashExit)
        return {Outcome::End::Crashed, 0};
    return {Outcome::End::Exited, process.exitCode()};
}

} // namespace ProcessStart
