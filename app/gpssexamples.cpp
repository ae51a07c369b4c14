#include "gpssexamples.h"

#include <QDir>
#include <QFileInfo>

QString GpssExamplesFolder(const QString &gpssPath)
{
    // An unset directory must not turn into "examples" under whatever the current directory is.
    if (gpssPath.isEmpty())
        return QString();
    const QFileInfo folder(QDir(gpssPath).filePath(QStringLiteral("examples")));
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}
