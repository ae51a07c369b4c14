/*
 * Saves, changes and restores the current directory, which belongs to the whole process: create
 * the guard before calling changeWorkingDirectory, or it remembers the new place.
 */
#include "workingdirectory.h"

#include "apperror.h"

#include <QDir>

WorkingDirectoryGuard::WorkingDirectoryGuard() : m_saved(QDir::currentPath()) {}

WorkingDirectoryGuard::~WorkingDirectoryGuard()
{
    // The result is ignored, since throwing from a destructor during unwinding would end the
    // program.
    if (!m_restored)
        QDir::setCurrent(m_saved);
}

void WorkingDirectoryGuard::restore()
{
    // Set before the attempt, so the destructor doesn't try again after a throw.
    m_restored = true;
    if (!QDir::setCurrent(m_saved))
        throw AppError(QStringLiteral("Не удаётся вернуться в рабочий каталог '%1'").arg(m_saved));
}

void changeWorkingDirectory(const QString &directory)
{
    // Empty when the GPSS location was cancelled at start-up: the next start asks again.
    if (directory.isEmpty())
        throw AppError(
            QStringLiteral("Каталог программ GPSS не задан: он будет запрошен при следующем запуске"));
    if (!QDir::setCurrent(directory))
        throw AppError(QStringLiteral("Не удаётся перейти в каталог GPSS '%1'").arg(directory));
}
