#pragma once

#include "recoveryrecord.h"

#include <QList>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The recovery files on disk. Each running workbench keeps its files in a folder of its own under
// the root, beside a lock file held while it runs; a folder whose lock nobody holds was left by a
// workbench that did not end normally, and its records are offered back at the next start.
class RecoveryStore
{
public:
    // A record a finished session left: its file and what it holds.
    struct Left
    {
        QString file;
        RecoveryRecord::Record record;
    };

    // root: the folder of all sessions; defaultRoot() for the workbench itself.
    explicit RecoveryStore(const QString &root);
    // A normal end: the session's folder goes, with whatever records are left in it, then its lock.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    // "zelvar/recovery" in the user's own data folder (~/.local/share on Linux).
    static QString defaultRoot();

    // Takes a folder of its own and locks it. Throws AppError when it can't.
    void open();
    bool isOpen() const { return m_lock != nullptr; }
    QString root() const { return m_root; }
    QString sessionFolder() const;

    // A file name, new in this session, for one document's record.
    QString newRecordFile();

    // Records of sessions that are no longer running, oldest first; those sessions are claimed
    // (locked) until releaseLeft(), so a second workbench starting meanwhile does not offer them too.
    // A damaged or cut record is moved to the folder "damaged" under the root, with a message in
    // problems.
    QList<Left> claimLeft(QStringList &problems);
    // Removes the claimed sessions' folders, records included, and their locks.
    void releaseLeft();

    // Writes a record atomically: a temporary file beside it, flushed, renamed over it. Throws
    // AppError when it can't; a record already there then stays as it was. Safe on any thread.
    static void write(const QString &file, const RecoveryRecord::Record &record);
    // Throws AppError naming the file and what is wrong with it.
    static RecoveryRecord::Record read(const QString &file);
    static void remove(const QString &file);

private:
    QString m_root;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock;
    int m_lastRecord = 0;
    struct Claimed
    {
        QString folder;
        std::unique_ptr<QLockFile> lock;
    };
    std::vector<Claimed> m_claimed;
};
