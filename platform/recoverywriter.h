#pragma once

#include "recoveryrecord.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

// The one worker thread of the workbench: it keeps a copy of each tracked document's text and
// writes recovery records, so that the typing never waits for a disk. The user-interface thread
// sends it a document's text once (it shares the loaded text, no copy) and then only the edits,
// each a few characters; the worker applies them in order, so a write sees the text as it stood
// when the write was asked for. Every call returns at once; the work runs in the order of the calls.
class RecoveryWriter : public QObject
{
    Q_OBJECT
public:
    explicit RecoveryWriter(QObject *parent = nullptr);
    // Finishes what was asked for, then stops the thread.
    ~RecoveryWriter() override;

    // The whole text of the document whose record is file, '\n' between lines.
    void setText(const QString &file, const QString &text);
    // removed characters at position gave way to added; length is the text's length after it, which
    // the copy must then have too.
    void edit(const QString &file, int position, int removed, const QString &added, int length);
    // Writes the record (path, time, caret; the text is the copy's). A write asked for while an
    // earlier one of the same file still waits replaces it.
    void write(const QString &file, const RecoveryRecord::Record &header);
    // Removes the record, and forgets the copy unless keepText.
    void remove(const QString &file, bool keepText = true);
    // Runs fn on the worker after everything asked for before it (a file's removal, say).
    void then(std::function<void()> fn);
    // Waits until everything asked for has run. Not on the worker's own thread.
    void finish();

signals:
    // A write failed, after the writes before it went well: said once, until one goes well again.
    void failed(const QString &message);
    void recovered();
    // The copy of file no longer matches the document (an edit it could not follow): the document's
    // whole text is wanted again through setText before its next write.
    void textLost(const QString &file);
    // A record was written (for tests and benchmarks).
    void written(const QString &file);

private:
    struct Copy
    {
        QString text;
        bool lost = false;
    };
    template <typename F> void post(F &&work);
    // On the worker.
    void doWrite(const QString &file, const RecoveryRecord::Record &header, int generation);

    QThread m_thread;
    QObject *m_worker;
    QHash<QString, Copy> m_copies; // touched on the worker only
    bool m_failing = false;        // on the worker only
    QMutex m_mutex;
    QHash<QString, int> m_latestWrite; // guarded by m_mutex
};
