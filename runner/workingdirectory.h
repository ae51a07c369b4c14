#pragma once

#include <QString>

// Keeps the current working directory it found: restore() brings it back and reports a failure;
// if restore() was never reached the destructor brings it back quietly (an error is already on its way).
class WorkingDirectoryGuard
{
public:
    WorkingDirectoryGuard();
    ~WorkingDirectoryGuard();
    WorkingDirectoryGuard(const WorkingDirectoryGuard &) = delete;
    WorkingDirectoryGuard &operator=(const WorkingDirectoryGuard &) = delete;

    // Throws AppError when the remembered directory can't be made current again.
    void restore();

private:
    QString m_saved;
    bool m_restored = false;
};

// Makes directory current; throws AppError naming it when that fails (also when it is empty).
void changeWorkingDirectory(const QString &directory);
