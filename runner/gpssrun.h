#pragma once

#include "processstart.h"
#include "resultsfile.h"

#include <QList>

#include <QString>
#include <QStringList>

class QWidget;
class RunTarget;

// The Start command of a model window: the model goes to the simulator through a temporary copy in
// the run folder (the GPSS directory, where it is writable), then, if the user wants it, the report
// program formats the results and the report opens in a window of its own.
void StartRun(RunTarget &target, const QString &gpssPath, QWidget *mainWindow);

class GpssRun
{
public:
    // gpssDir: the GPSS directory, absolute, where the programs are; runDir: where they run.
    GpssRun(RunTarget &target, QString gpssDir, QString runDir, QWidget *mainWindow);

    // Writes the model text to the temporary copy in the run folder, as a save would; returns its
    // path. Throws AppError when it can't be written.
    QString MakeTempCopy(const QString &documentName);

    // Runs a GPSS program of the GPSS directory in the run folder; when it can't be started, says so.
    ProcessStart::Outcome RunGpssProgram(const QString &programFileName, const QStringList &arguments);

    // After a simulation that left its results in the run folder: asks whether to make the report
    // (naming the first of errors, those of a failed run), then makes it and opens it in a window of its
    // own. Throws AppError when an old report won't go.
    void OfferReport(const ProcessStart::Outcome &simulation, const QList<ResultsFile::Error> &errors = {});

private:
    RunTarget &m_target;
    QString m_gpssDir;
    QString m_runDir;
    QWidget *m_mainWindow;
};
