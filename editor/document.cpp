/*
 * Keeps the text in a QTextDocument and passes its change signals on as the document's own, except
 * while m_loading or m_formatting is set. Load and restore replace the text under the first flag
 * and then announce the new text whole; colour changes run under the second, through formatting().
 * The kind and the highlighting switch meet in updateColouring(), which attaches or detaches the
 * highlighter. For a report, setRunSource() records the model's name and the results file's time,
 * and model() and chartsProblem() compare against them later.
 */
#include "document.h"

#include "gpsshighlighter.h"

#include "pathparts.h"
#include "textfile.h"

#include <QFileInfo>
#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

Document::Document(QObject *parent)
    : QObject(parent), m_text(new QTextDocument(this)), m_highlighter(new GpssHighlighter(this))
{
    // QPlainTextEdit accepts only a document with this layout.
    m_text->setDocumentLayout(new QPlainTextDocumentLayout(m_text));
    m_text->setUndoRedoEnabled(true);
    connect(m_text, &QTextDocument::modificationChanged, this, [this](bool modified) {
        if (!m_loading && !m_formatting)
            emit modificationChanged(modified);
    });
    connect(m_text, &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        if (!m_loading && !m_formatting)
            emit textEdited(position, removed, added);
    });
    connect(m_text, &QTextDocument::contentsChanged, this, [this] {
        if (!m_loading && !m_formatting)
            emit edited();
    });
    // A new document is a model with highlighting on, so this attaches the highlighter at once.
    updateColouring();
}

namespace {

// The file meant when it was named, wherever the current folder goes later: Save and recovery
// must never reach another file of the same relative name.
QString absolutePath(const QString &path)
{
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

} // namespace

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
    // toPlainText() would turn non-breaking spaces into ordinary ones; the raw text keeps them but
    // has U+2029 between paragraphs.
    QString text = m_text->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void Document::load(const QString &path)
{
    m_fileName = absolutePath(path);
    setKind(kindFor(path));
    // Read before m_loading is raised: a throw here must not leave the signals muted.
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
    emit textReplaced(contents);
}

void Document::restore(const QString &path, const QString &text)
{
    if (!path.isEmpty()) {
        m_fileName = absolutePath(path);
        m_untitled = false;
        setKind(kindFor(path));
    }
    m_loading = true;
    m_text->setPlainText(text);
    // Cleared while muted, so that setting it below is a real change and raises the signal even if
    // the document was modified before.
    m_text->setModified(false);
    m_loading = false;
    m_text->setModified(true); // the change of state is told, as after an edit
    emit edited();
    emit textReplaced(text);
}

void Document::save()
{
    TextFile::write(m_fileName, text());
    m_text->setModified(false);
}

void Document::saveAs(const QString &path)
{
    // Set first because save() writes to m_fileName; the name stays even when that throws.
    m_fileName = absolutePath(path);
    m_untitled = false;
    save();
}

void Document::setKind(Kind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    updateColouring();
    emit kindChanged(kind);
}

template <typename F> void Document::formatting(F &&change)
{
    // Put back rather than cleared, so that a call nested in another leaves the outer one muted.
    const bool was = m_formatting;
    m_formatting = true;
    change();
    m_formatting = was;
}

bool Document::isColoured() const
{
    return m_highlighting && isModel();
}

void Document::setHighlighting(bool on)
{
    if (m_highlighting == on)
        return;
    m_highlighting = on;
    updateColouring();
}

void Document::updateColouring()
{
    QTextDocument *wanted = isColoured() ? m_text : nullptr;
    // Spares a full recolouring when nothing changes, as when the kind changes with highlighting
    // off: nullptr is wanted both times.
    if (m_highlighter->document() == wanted)
        return;
    formatting([&] {
        // Attaching would colour the text later from the event loop; colouring now keeps that
        // pass inside the guard.
        m_highlighter->setDocument(wanted);
        if (wanted)
            m_highlighter->rehighlight();
    });
}

void Document::showLines(int first, int last)
{
    if (m_highlighter->document() == nullptr)
        return;
    formatting([&] { m_highlighter->showBlocks(first, last); });
}

void Document::insertText(QTextCursor &cursor, const QString &text)
{
    // The insertion is the user's edit; the colouring around it is not.
    formatting([&] {
        m_highlighter->editInOne([&] {
            // With the flag left up, textEdited would be held back and the recovery copy would
            // miss the inserted text.
            m_formatting = false;
            cursor.insertText(text);
            m_formatting = true;
        });
    });
}

void Document::setDarkBackground(bool dark)
{
    formatting([&] { m_highlighter->setDark(dark); });
}

void Document::setRunSource(Document *model, const QString &resultsFile)
{
    m_model = model;
    m_modelFile = model ? model->fileName() : QString();
    m_resultsFile = resultsFile;
    // A later run writes the file again: its time tells this run's results from the next one's.
    m_resultsTime = QFileInfo(resultsFile).lastModified();
}

Document *Document::model() const
{
    // After a run of a.gps and a Save As to b.gps the document still lives, but the names differ
    // and the result is nullptr.
    return m_model && m_model->fileName() == m_modelFile ? m_model.data() : nullptr;
}

QString Document::chartsProblem() const
{
    if (m_resultsFile.isEmpty())
        return QStringLiteral(
            "Графики строятся по результатам прогона: этот отчёт открыт не после моделирования.");
    const QFileInfo results(m_resultsFile);
    if (!results.exists())
        return QStringLiteral("Файла результатов этого прогона (%1) больше нет: графики построить нельзя.")
            .arg(m_resultsFile);
    // Any difference counts, an earlier time too, and so does a file that did not exist when
    // setRunSource() took the time.
    if (results.lastModified() != m_resultsTime)
        return QStringLiteral(
                   "Файл результатов %1 записан заново более поздним прогоном: графики этого отчёта "
                   "построить нельзя.")
            .arg(m_resultsFile);
    return QString();
}
