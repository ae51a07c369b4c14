#include "helplocation.h"

#include <QDir>
#include <QFileInfo>

HelpLocation LocateHelpFile(const QString &setting, const QString &programDir)
{
    if (!setting.isEmpty())
        return {setting, QString()};
    // The installed layout: the help file's place relative to the program's folder.
    const QString installed =
        QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(ZELVAR_HELP_FROM_PROGRAM)));
    if (QFileInfo(installed).isFile())
        return {installed, QString()};
    return {QString(), installed};
}
