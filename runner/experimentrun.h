#pragma once

#include "experimentdialog.h"

#include <QString>

class QWidget;
class RunTarget;

// The Experiment command of a model window: asks how to run it, runs the replications with their
// progress in the console, writes the summary NAME.exp.rpt into the run folder and opens it in a
// read-only window owned by the model window. Its dialog may instead prepare the experiment for a
// cluster (PrepareForCluster), and then nothing runs here.
void StartExperiment(RunTarget &target, const QString &gpssPath, QWidget *mainWindow);

// The same once the choice is made (what the command does after its dialog).
void RunExperiment(RunTarget &target, const QString &gpssPath, QWidget *mainWindow,
                   const ExperimentDialog::Choice &choice);

// "NAME.exp.rpt" for the model's document name.
QString experimentReportName(const QString &documentName);
