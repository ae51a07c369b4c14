/*
 * Takes the dialog's choice and the window's model text through picking a folder, checking it,
 * writing the experiment and showing its commands. False means that the user cancelled or the
 * place was refused, and StartExperiment() then leaves its dialog open for another try.
 */
#include "clusterpreparation.h"

#include "clustercommandswindow.h"
#include "clustersubmission.h"
#include "dialogs.h"
#include "runnames.h"
#include "runtarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool PrepareForCluster(RunTarget &target, const ExperimentDialog::Choice &choice, QWidget *parent)
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Папка эксперимента для кластера");
    // Beside the model when it has a place of its own; an untitled one starts where the dialog likes.
    const QFileInfo model(target.documentName());
    if (model.isAbsolute())
        request.directory = model.absolutePath();
    const Dialogs::FileAnswer answer = Dialogs::provider().chooseFolder(parent, request);
    if (!answer.accepted)
        return false;
    // ClusterSubmission::prepare() makes the same check but throws; asking first turns a refusal
    // into a message and a plain false.
    const QString problem = ClusterSubmission::placeProblem(answer.path);
    if (!problem.isEmpty()) {
        Dialogs::error(parent, problem);
        return false;
    }
    const ClusterExperiment::Description experiment =
        ClusterSubmission::prepare(RunNames::filePart(target.documentName()), target.modelText(),
                                   choice.replications, choice.confidence, answer.path);
    const ClusterSubmission::Installation installed =
        ClusterSubmission::installation(QCoreApplication::applicationDirPath());
    ClusterCommandsWindow window(QDir::cleanPath(QDir(answer.path).absolutePath()),
                                 ClusterSubmission::commands(installed, answer.path, experiment), parent);
    // Blocks until the window is closed. How it was closed doesn't matter, as the folder is
    // already written.
    window.exec();
    return true;
}
