#include "document.h"

#include "pathparts.h"
#include "textfile.h"

#include <QPlainTextDocumentLayout>
#include <QTextDocument>

Document::Document(QObject *parent) : QObject(parent), m_text(new QTextDocument(this))
{
    m_text->setDocumentLayout(new QPlainTextDocumentLayout(m_text));
    m_text->setUndoRedoEnabled(true);
    connect(m_text, &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!m_loading)
            emit modificationChanged(modified);
    });
    connect(m_text, &QTextDocument::contentsChanged, this, [this] {
        if (!m_loading)
            emit edited();
    });
}

Document::Kind Document::kindFor(const QString &path)
{
    return PathParts::extension(path).toLower() == QLatin1String(".gps") ? Kind::Model : Kind::Report;
}

bool Document::isModified() const
{
    return m_text->isModified();
}

void Document::setModified(bool modified)
{
    m_text->setModified(modified);
}

QString Document::text() const
{
    QString text = m_text->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void Document::load(const QString &path)
{
    m_fileName = path;
    setKind(kindFor(path));
    const QString contents = TextFile::read(path);
    // Replacing the text is no edit: it raises neither the edit nor the passing modified signals.
    const bool wasModified = isModified();
    m_loading = true;
    m_text->setPlainText(contents);
    m_text->setModified(false);
    m_loading = false;
    m_untitled = false;
    if (wasModified)
        emit modificationChanged(false);
}

void Document::save()
{
    TextFile::write(m_fileName, text());
    m_text->setModified(false);
}

void Document::saveAs(const QString &path)
{
    m_fileName = path;
    m_untitled = false;
    save();
}

void Document::setKind(Kind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged(kind);
}
