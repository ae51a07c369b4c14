#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class Document;
class RecoveryWriter;

// Keeps a model's unsaved text in a recovery file: the first edit after a write starts a timer and
// the write happens when it fires, so continuous typing is kept every few seconds. The text reaches
// the writer edit by edit (the few characters typed, not the whole text), so a write costs the
// typing nothing. Saving, or undoing back to the saved text, removes the file; so does the window's
// normal end. Inert when the workbench runs without recovery.
class DocumentRecovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int idleMs = 5000;

    // caret gives the caret's position in the document. Tracks the document only while it is a model.
    DocumentRecovery(Document *document, std::function<int()> caret, QObject *parent = nullptr);
    // Removes the record: the window ends normally (closed, "Нет" to saving, the workbench's exit).
    ~DocumentRecovery() override;

    // Writes at once if there is anything unsaved (before a run).
    void writeNow();
    // The record's file; empty while recovery is off.
    QString file() const { return m_file; }
    bool isActive() const { return m_writer != nullptr && m_tracking; }

private:
    void track(bool on);
    void textReplaced(const QString &text);
    void textEdited(int position, int removed, int added);
    void edited();
    void modificationChanged(bool modified);
    void textLost(const QString &file);

    Document *m_document;
    std::function<int()> m_caret;
    RecoveryWriter *m_writer = nullptr;
    QString m_file;
    bool m_tracking = false;
    QTimer m_timer;
};
