#pragma once

#include "clusterexperiment.h"

#include <QString>

// An experiment that the workbench prepares for a cluster: where its folder may go, and the commands
// that submit that folder to Slurm with the job files of this installation.
namespace ClusterSubmission {

struct Installation
{
    QString programs; // the folder of zelvar-summary, beside the workbench
    QString jobFiles; // the folder of experiment.sbatch and experiment-summary.sbatch
};

// The installed layout seen from the workbench's own folder (wherever the tree was installed or copied).
Installation installation(const QString &programDir);

// Why the prepared folder can't go to dir, as a message for the user; empty when it can. It can go to
// a folder that does not exist yet, an empty one, or one that holds an earlier preparation (its
// replications are replaced); a folder holding anything else is refused, since preparing removes
// numbered folders and a summary there.
QString placeProblem(const QString &dir);

// Checks the place, then writes the prepared folder for the model's text (lines separated by '\n')
// with the workbench's seed base. Throws AppError, with nothing written when the place is refused
// (placeProblem's message) or the text can't be written in code page 1251.
ClusterExperiment::Description prepare(const QString &modelName, const QString &text, int replications,
                                       int confidence, const QString &dir);

// The shell lines that submit the prepared dir as an array job with a summary job after it, and the
// summary built here instead; each path one shell word. A first comment line says when the job files
// are not where the installation should have them.
QString commands(const Installation &installation, const QString &dir,
                 const ClusterExperiment::Description &experiment);

} // namespace ClusterSubmission
