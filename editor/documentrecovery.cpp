/*
 * Mirrors a model's text into the recovery writer under one record file and decides when that
 * record is written or removed. The whole text is sent when tracking starts, when the text is
 * replaced and when the writer reports it lost; between these only differences go, so no edit may
 * be skipped. Edits also start a timer that ends in writeNow(), which sends just the path, time
 * and caret. Without a recovery service nothing is connected and tracking stays off.
 */
#include "documentrecovery.h"

#include "document.h"
#include "recoveryservice.h"

#include <QDateTime>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The characters an edit added, as the document's text has them: '\n' between lines.
QString addedText(QTextDocument *text, int position, int added)
{
    if (added <= 0)
        return {};
    QTextCursor cursor(text);
    cursor.setPosition(position);
    // characterCount() includes the final paragraph separator, which can't be selected: "abc"
    // counts 4, so the end is held to 3.
    cursor.setPosition(qMin(position + added, text->characterCount() - 1), QTextCursor::KeepAnchor);
    QString chars = cursor.selectedText();
    chars.replace(QChar::ParagraphSeparator, u'\n');
    return chars;
}

} // namespace

DocumentRecovery::DocumentRecovery(Document *document, std::function<int()> caret, QObject *parent)
    : QObject(parent), m_document(document), m_caret(std::move(caret))
{
    RecoveryService *service = RecoveryService::current();
    if (!service)
        return;
    m_writer = &service->writer();
    m_file = service->store().newRecordFile();
    m_timer.setSingleShot(true);
    m_timer.setInterval(idleMs);
    connect(&m_timer, &QTimer::timeout, this, &DocumentRecovery::writeNow);
    connect(document, &Document::textReplaced, this, &DocumentRecovery::textReplaced);
    connect(document, &Document::textEdited, this, &DocumentRecovery::textEdited);
    connect(document, &Document::edited, this, &DocumentRecovery::edited);
    connect(document, &Document::modificationChanged, this, &DocumentRecovery::modificationChanged);
    // Document::load changes the kind before the text, so track() may send the old text first;
    // textReplaced then brings the new one.
    connect(document, &Document::kindChanged, this,
            [this](Document::Kind kind) { track(kind == Document::Kind::Model); });
    connect(m_writer, &RecoveryWriter::textLost, this, &DocumentRecovery::textLost);
    track(document->isModel());
}

DocumentRecovery::~DocumentRecovery()
{
    if (m_writer)
        m_writer->remove(m_file, false);
}

void DocumentRecovery::track(bool on)
{
    if (on == m_tracking)
        return;
    m_tracking = on;
    m_timer.stop();
    if (on) {
        // Later edits arrive as differences, so the writer needs this starting text even when
        // nothing is unsaved.
        m_writer->setText(m_file, m_document->text());
        if (m_document->isModified())
            writeNow();
    } else {
        m_writer->remove(m_file, false);
    }
}

void DocumentRecovery::textReplaced(const QString &text)
{
    if (!m_tracking)
        return;
    // The loaded text is shared, not copied.
    m_writer->setText(m_file, text);
    // A restored text is unsaved and is written without waiting for the timer; a loaded one is on
    // disk, so the record goes.
    if (m_document->isModified())
        writeNow();
    else
        m_writer->remove(m_file);
}

void DocumentRecovery::textEdited(int position, int removed, int added)
{
    if (!m_tracking)
        return;
    QTextDocument *text = m_document->textDocument();
    // Typing "x" inside "ab" sends position 1, removed 0, "x" and the new length 3, the final
    // separator not counted.
    m_writer->edit(m_file, position, removed, addedText(text, position, added), text->characterCount() - 1);
}

void DocumentRecovery::edited()
{
    // A running timer is not restarted: that would put the write off for as long as the typing
    // goes on.
    if (m_tracking && m_document->isModified() && !m_timer.isActive())
        m_timer.start();
}

void DocumentRecovery::modificationChanged(bool modified)
{
    if (!m_tracking || modified)
        return;
    // Saved, or undone back to the saved text: the file on disk holds it all.
    m_timer.stop();
    m_writer->remove(m_file);
}

void DocumentRecovery::textLost(const QString &file)
{
    // The writer is shared, so the signal also arrives for the records of other documents.
    if (file != m_file || !m_tracking)
        return;
    m_writer->setText(m_file, m_document->text());
    if (m_document->isModified())
        writeNow();
}

void DocumentRecovery::writeNow()
{
    if (!isActive() || !m_document->isModified())
        return;
    // A direct call may come while the timer runs; the next edit starts it again.
    m_timer.stop();
    RecoveryRecord::Record header;
    // An untitled document's name is no file, so the path stays empty.
    if (!m_document->isUntitled())
        header.path = m_document->fileName();
    header.time = QDateTime::currentDateTimeUtc();
    header.caret = m_caret ? m_caret() : 0;
    m_writer->write(m_file, header);
}
