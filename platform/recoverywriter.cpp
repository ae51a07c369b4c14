#include "recoverywriter.h"

#include "apperror.h"
#include "recoverystore.h"

#include <QMetaObject>
#include <QMutexLocker>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

template <typename F> void RecoveryWriter::post(F &&work)
{
    QMetaObject::invokeMethod(m_worker, std::forward<F>(work), Qt::QueuedConnection);
}

RecoveryWriter::RecoveryWriter(QObject *parent) : QObject(parent), m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("recovery writer"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
    // Below the user interface, so that a busy machine gives the typing the processor first; still
    // above idle, so that the writes are never starved (during a run, say).
    post([] {
#ifdef Q_OS_LINUX
        setpriority(PRIO_PROCESS, 0, 19); // with 0, Linux takes the calling thread only
#endif
    });
}

RecoveryWriter::~RecoveryWriter()
{
    // What was asked for runs first: a normal exit's removals must be done before the folder goes.
    finish();
    m_thread.quit();
    m_thread.wait();
}

void RecoveryWriter::setText(const QString &file, const QString &text)
{
    post([this, file, text] { m_copies.insert(file, {text, false}); });
}

void RecoveryWriter::edit(const QString &file, int position, int removed, const QString &added, int length)
{
    post([this, file, position, removed, added, length] {
        auto it = m_copies.find(file);
        if (it == m_copies.end() || it->lost)
            return;
        QString &text = it->text;
        if (position < 0 || position > text.size()) {
            it->lost = true;
        } else {
            text.replace(position, qMin<qsizetype>(removed, text.size() - position), added);
            it->lost = text.size() != length;
        }
        if (it->lost) {
            it->text.clear();
            emit textLost(file);
        }
    });
}

void RecoveryWriter::write(const QString &file, const RecoveryRecord::Record &header)
{
    int generation = 0;
    {
        const QMutexLocker locker(&m_mutex);
        generation = ++m_latestWrite[file];
    }
    post([this, file, header, generation] { doWrite(file, header, generation); });
}

void RecoveryWriter::doWrite(const QString &file, const RecoveryRecord::Record &header, int generation)
{
    {
        const QMutexLocker locker(&m_mutex);
        if (m_latestWrite.value(file) != generation)
            return; // a later write of the same file follows
    }
    const auto it = m_copies.constFind(file);
    if (it == m_copies.constEnd() || it->lost)
        return; // the document sends its text again, and asks again
    RecoveryRecord::Record record = header;
    record.text = it->text;
    try {
        RecoveryStore::write(file, record);
    } catch (const AppError &e) {
        if (!m_failing)
            emit failed(e.message());
        m_failing = true;
        return;
    }
    if (m_failing)
        emit recovered();
    m_failing = false;
    emit written(file);
}

void RecoveryWriter::remove(const QString &file, bool keepText)
{
    {
        const QMutexLocker locker(&m_mutex);
        ++m_latestWrite[file]; // a write still waiting must not bring the file back
    }
    post([this, file, keepText] {
        RecoveryStore::remove(file);
        if (!keepText)
            m_copies.remove(file);
    });
}

void RecoveryWriter::then(std::function<void()> fn)
{
    post(std::move(fn));
}

void RecoveryWriter::finish()
{
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
}
