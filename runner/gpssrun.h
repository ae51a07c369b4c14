#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class RunTarget;

// The Start command of a model window: the model goes to the simulator through a temporary copy in
// the GPSS directory, then, if the user wants it, the report program formats the results and the
// report opens in a window of its own.
void StartRun(RunTarget &target, const QString &gpssPath, QWidget *mainWindow);

class GpssRun
{
public:
    // gpssDir: the GPSS directory, absolute.
    GpssRun(RunTarget &target, QString gpssDir, QWidget *mainWindow);

    // Writes the model text to the temporary copy in the GPSS directory, as a save would; returns its
    // path. Throws AppError when it can't be written.
    QString MakeTempCopy(const QString &documentName);

    // Runs a GPSS program in the GPSS directory; when it can't be started, says so and returns true.
    bool RunGpssProgram(const QString &programFileName, const QStringList &arguments);

private:
    RunTarget &m_target;
    QString m_gpssDir;
    QWidget *m_mainWindow;
};
