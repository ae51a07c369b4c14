/*
 * Keeps each session's recovery records in a folder of its own under a shared root, with a lock
 * file beside it held as long as the session lives. open() takes the lock and makes the folder;
 * after that newRecordFile() hands out names and write() fills them. claimLeft() takes over
 * folders whose lock is free and reads their records, and holds those locks until releaseLeft() or
 * the destructor deletes the folders.
 */
#include "recoverystore.h"

#include "apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

const QString kLockSuffix = QStringLiteral(".lock");
const QString kRecordSuffix = QStringLiteral(".zvr");
const QString kDamaged = QStringLiteral("damaged");

// A lock counts as left behind only when its process is gone, never for its age: a workbench may
// run for days.
std::unique_ptr<QLockFile> makeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

RecoveryStore::RecoveryStore(const QString &root) : m_root(root) {}

RecoveryStore::~RecoveryStore()
{
    releaseLeft();
    // No lock means open() did not succeed. m_session may then be empty, and sessionFolder() would
    // name the root with everyone's records.
    if (m_lock) {
        // Removed while the lock is still held, so that no other workbench claims a half-deleted
        // folder.
        QDir(sessionFolder()).removeRecursively();
        m_lock->unlock();
    }
}

QString RecoveryStore::defaultRoot()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zelvar/recovery"));
}

QString RecoveryStore::sessionFolder() const
{
    return QDir(m_root).filePath(m_session);
}

void RecoveryStore::open()
{
    if (!QDir().mkpath(m_root))
        throw AppError(QStringLiteral("Не удаётся создать папку %1").arg(m_root));
    m_session = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto lock = makeLock(QDir(m_root).filePath(m_session + kLockSuffix));
    // The lock first: a folder without a lock would look left behind to another workbench.
    if (!lock->tryLock(0) || !QDir(m_root).mkdir(m_session))
        throw AppError(QStringLiteral("Не удаётся создать папку %1").arg(sessionFolder()));
    // Kept only once both steps worked; on a throw the local lock is released by its destructor.
    m_lock = std::move(lock);
}

QString RecoveryStore::newRecordFile()
{
    return QDir(sessionFolder()).filePath(QString::number(++m_lastRecord) + kRecordSuffix);
}

QList<RecoveryStore::Left> RecoveryStore::claimLeft(QStringList &problems)
{
    QList<Left> left;
    const QDir root(m_root);
    // Time sorts the newest first and Reversed turns that round, so the oldest session comes
    // first, as do the oldest records within each.
    const QFileInfoList folders =
        root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    for (const QFileInfo &folder : folders) {
        // The folder of damaged files has no session behind it; claimed like the others, it would
        // be deleted by releaseLeft().
        if (folder.fileName() == m_session || folder.fileName() == kDamaged)
            continue;
        auto lock = makeLock(root.filePath(folder.fileName() + kLockSuffix));
        if (!lock->tryLock(0))
            continue; // a workbench running now
        const QFileInfoList files =
            QDir(folder.filePath())
                .entryInfoList({QLatin1Char('*') + kRecordSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
        for (const QFileInfo &file : files) {
            try {
                left.append({file.filePath(), read(file.filePath())});
            } catch (const AppError &e) {
                // Kept where the user can look at it: part of the text may still be there.
                QDir().mkpath(root.filePath(kDamaged));
                // Every session numbers its records from 1, so the session's name goes in front to
                // keep two "1.zvr" apart.
                const QString kept = root.filePath(kDamaged + QLatin1Char('/') + folder.fileName() +
                                                   QLatin1Char('-') + file.fileName());
                QFile::rename(file.filePath(), kept);
                problems << QStringLiteral("%1 (файл отложен: %2)").arg(e.message(), kept);
            }
        }
        // Claimed even when no record could be read, so that releaseLeft() clears the folder too.
        // Moving the lock keeps it held meanwhile.
        m_claimed.push_back({folder.filePath(), std::move(lock)});
    }
    return left;
}

void RecoveryStore::releaseLeft()
{
    for (Claimed &claimed : m_claimed) {
        QDir(claimed.folder).removeRecursively();
        claimed.lock->unlock();
    }
    m_claimed.clear();
}

void RecoveryStore::write(const QString &file, const RecoveryRecord::Record &record)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous record as it was.
    QSaveFile out(file);
    auto fail = [&](const QString &why) {
        out.cancelWriting();
        throw AppError(QStringLiteral("Не удаётся записать файл восстановления %1 (%2)").arg(file, why));
    };
    if (!out.open(QIODevice::WriteOnly))
        fail(out.errorString());
    auto put = [&](const QByteArray &bytes) {
        if (out.write(bytes) != bytes.size())
            fail(out.errorString());
    };
    put(RecoveryRecord::header(record));
    // In pieces: a large model's text is not copied whole once more.
    constexpr qsizetype piece = 1 << 18;
    // Pieces are up to 262144 UTF-16 units. If the last unit of a full piece is a high surrogate,
    // the piece ends at 262143 and the pair opens the next one. Encoded apart, the halves would
    // become two "?", 2 bytes where the header counted 4, and decode() would refuse the record.
    const QStringView text(record.text);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = qMin(piece, text.size() - at);
        if (at + n < text.size() && text[at + n - 1].isHighSurrogate())
            --n; // a pair stays whole
        put(text.sliced(at, n).toUtf8());
        at += n;
    }
    // The write must be seen through before the commit: QSaveFile's commit reports success when
    // only its last flush fails (a full disk).
    if (!out.flush() || out.error() != QFileDevice::NoError)
        fail(out.errorString());
    if (!out.commit())
        throw AppError(
            QStringLiteral("Не удаётся записать файл восстановления %1 (%2)").arg(file, out.errorString()));
}

RecoveryRecord::Record RecoveryStore::read(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Файл восстановления %1 не читается: %2").arg(file, in.errorString()));
    const QByteArray bytes = in.readAll();
    try {
        return RecoveryRecord::decode(bytes);
    } catch (const AppError &e) {
        // decode() knows what is wrong but not in which file; the name is added here, as
        // claimLeft() passes the message on in problems.
        throw AppError(QStringLiteral("Файл восстановления %1 повреждён: %2").arg(file, e.message()));
    }
}

void RecoveryStore::remove(const QString &file)
{
    // The result is not reported; a record still in this session's folder goes with it in the
    // destructor.
    QFile::remove(file);
}
