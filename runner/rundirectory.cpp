#include "rundirectory.h"

#include "apperror.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace RunDirectory {
namespace {

// Tried rather than judged from the permission bits: a read-only mount, an ACL or root's rights
// all give their true answer this way.
bool canCreateFilesIn(const QString &dir)
{
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".zelvar-XXXXXX")));
    return probe.open();
}

} // namespace

QString userRunDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zelvar/run"));
}

QString forGpssDirectory(const QString &gpssDir)
{
    if (canCreateFilesIn(gpssDir))
        return gpssDir;
    const QString own = userRunDirectory();
    if (!QDir().mkpath(own) || !canCreateFilesIn(own))
        throw AppError(
            QStringLiteral("Каталог GPSS '%1' закрыт для записи, а каталог для файлов прогона '%2' "
                           "не удаётся создать")
                .arg(gpssDir, own));
    return own;
}

} // namespace RunDirectory
