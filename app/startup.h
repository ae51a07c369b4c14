#pragma once

#include <QStringList>

class TMainForm;

// Creates the first document window and loads the file named by the first argument after the
// program's own name, if any. Returns false when that file can't be loaded: the "Application Error"
// box has been shown and the program ends with exit code 1.
bool openStartupFile(TMainForm &mainForm, const QStringList &arguments);
