#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class GpssHighlighter;
class QTextCursor;
class QTextDocument;

// One document of an editor window: its text, the file it belongs to and whether it is a model
// (editable, can be run) or a report (read-only). Knows no widget; the window shows its text.
class Document : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Model,
        Report
    };

    explicit Document(QObject *parent = nullptr);

    // The text, laid out for a plain-text view; lines separated by paragraph breaks.
    QTextDocument *textDocument() const { return m_text; }

    // The absolute path of the file given to load, restore or saveAs (a relative one is taken from the
    // current folder at that moment); "noname.gps" or empty for a new document.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }

    // No file of its own yet: Save has to ask for a name.
    bool isUntitled() const { return m_untitled; }

    Kind kind() const { return m_kind; }
    bool isModel() const { return m_kind == Kind::Model; }
    // ".gps" in any letter case makes a model, any other extension (or none) a report.
    static Kind kindFor(const QString &path);

    bool isModified() const;
    void setModified(bool modified);

    // The whole text with '\n' between lines, every character kept (non-breaking spaces too).
    QString text() const;

    // Takes the name and kind of path, then reads it. Throws AppError "Cannot open file <path>" (path as
    // given) when it can't be read; the name and kind are taken all the same and the text is left as
    // it was.
    void load(const QString &path);

    // Writes the text to fileName(); the modified state clears only once the file is wholly written.
    // Throws AppError (nothing written, still modified) when it can't be encoded or written.
    void save();

    // Takes path's name and kind (an empty path keeps the document's own) and text unsaved, as
    // recovered after a crash: the document is modified.
    void restore(const QString &path, const QString &text);

    // Takes path as the document's file and saves there.
    void saveAs(const QString &path);

    // GPSS colouring of a model's text; a report is never coloured. On by default.
    void setHighlighting(bool on);
    bool isHighlighting() const { return m_highlighting; }
    // Whether the text is being coloured now: highlighting wanted and a model.
    bool isColoured() const;
    // Colours the lines first..last (0-based) if they are not yet; the view calls it for what it shows.
    void showLines(int first, int last);
    // Inserts text at cursor as one edit (the selection, if any, is replaced), quickly also when it
    // brings many lines: they are coloured when shown.
    void insertText(QTextCursor &cursor, const QString &text);
    // Colours that read on a dark background.
    void setDarkBackground(bool dark);

    // A report made by a run: the model it came from and the results file the run left beside it.
    void setRunSource(Document *model, const QString &resultsFile);
    // The model's file as it was at the run, kept should its window be gone.
    QString modelFileName() const { return m_modelFile; }
    QString resultsFileName() const { return m_resultsFile; }
    // The model document while it still shows modelFileName(); nullptr once it is gone or renamed.
    Document *model() const;
    // The model is now shown by another document (a window opened again on its file).
    void followModel(Document *model) { m_model = model; }
    // Why the charts of this report can't be drawn from its results file; empty when they can.
    QString chartsProblem() const;

signals:
    void kindChanged(Document::Kind kind);
    void modificationChanged(bool modified);
    // The text changed by an edit, not by loading.
    void edited();
    // The same edit as characters: removed characters at position gave way to added ones.
    void textEdited(int position, int removed, int added);
    // The text was replaced whole by a load or a restore; text is the new one, '\n' between lines.
    void textReplaced(const QString &text);

private:
    void setKind(Kind kind);
    void updateColouring();
    // Runs a change of colours only: it is no edit of the text.
    template <typename F> void formatting(F &&change);

    QTextDocument *m_text;
    QString m_fileName;
    bool m_untitled = true;
    bool m_loading = false;
    bool m_formatting = false;
    bool m_highlighting = true;
    GpssHighlighter *m_highlighter;
    Kind m_kind = Kind::Model;
    QPointer<Document> m_model;
    QString m_modelFile;
    QString m_resultsFile;
    QDateTime m_resultsTime;
};
