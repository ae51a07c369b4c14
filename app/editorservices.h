#pragma once

#include <QString>

class ModelSession;
class QWidget;
class TEditForm;

// What the main window gives a document window through EditorHost: the run, the experiment and the
// function wizard. They live here, where editor/, runner/ and wizard/ meet, so that none of the three
// knows another.
namespace EditorServices {

// Runs model's text through the simulator and the report program in gpssPath.
void startRun(TEditForm *model, const QString &gpssPath, QWidget *mainWindow);

// The experiment dialog, then the replications of model's text and their summary.
void startExperiment(TEditForm *model, const QString &gpssPath, QWidget *mainWindow);

// A session of model's text, owned by model; null when it could not start (the user was told why).
ModelSession *startSession(TEditForm *model, const QString &gpssPath, QWidget *mainWindow);

// The function wizard over parent: the statement as the document takes it, empty when none was made.
QString functionStatement(QWidget *parent);

} // namespace EditorServices
