#pragma once

#include "experimentdialog.h"

class QWidget;
class RunTarget;

// "Для кластера..." of the experiment dialog: asks for a folder, prepares the experiment of the model
// window's text there and shows the commands that submit it. A refused place is said and nothing is
// written; true when the folder was prepared.
bool PrepareForCluster(RunTarget &target, const ExperimentDialog::Choice &choice, QWidget *parent);
