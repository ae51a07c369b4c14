#pragma once

#include <QString>

// Where the help comes from: the file the settings name or, when they name none, the one installed
// with the program (found from the program's own folder, wherever the tree was installed or copied).
struct HelpLocation
{
    QString file;    // the help file to use; empty when there is none
    QString missing; // the installed help file looked for in vain; empty when nothing is missing
};

HelpLocation LocateHelpFile(const QString &setting, const QString &programDir);
