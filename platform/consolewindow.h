#pragma once

#include <QDialog>
#include <QStringDecoder>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// What a started program prints, shown while it runs. Closing the window (close box, Esc or the abort
// button) does not hide it: it asks for the program to be ended, and the window goes once it has. With
// an abort question set, Esc and the close box first ask it (a key pressed by chance must not end
// long work); the abort button, pressed on purpose, does not.
// A program may print without end: the window keeps only the last keptLines lines, each of at most
// lineWidth characters (a longer one goes on in the next line), and says when it has dropped some.
// Output is shown a few times a second, however fast it comes, so the window keeps answering.
class ConsoleWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int keptLines = 5000;
    static constexpr int lineWidth = 1000;

    explicit ConsoleWindow(const QString &programFileName, QWidget *parent = nullptr);

    // Raw output of the program; UTF-8, possibly cut in the middle of a character.
    void appendOutput(const QByteArray &bytes);
    // The output kept, shown or about to be.
    QString text() const;
    // A progress bar above the output (hidden until first set): done of total, described by text.
    void showProgress(int done, int total, const QString &text);
    // Lines the program has printed so far, dropped ones included.
    qint64 linesSeen() const { return m_linesSeen; }

    // Yes/No question asked before Esc or the close box ends the program; empty: none (the default).
    void setAbortQuestion(const QString &question) { m_abortQuestion = question; }

    void reject() override;

signals:
    void abortRequested();

private:
    void showPending();

    QPlainTextEdit *m_output;
    QLabel *m_dropped;
    QProgressBar *m_progress;
    QPushButton *m_abort;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QTimer m_showTimer;
    // Output not yet in the view, at most keptLines lines; when it holds that many, the view's own
    // lines are all older and go.
    QString m_pending;
    int m_pendingBreaks = 0;
    bool m_replaceShown = false;
    int m_column = 0; // characters in the last line so far
    qint64 m_linesSeen = 0;
    QString m_abortQuestion;
    bool m_asking = false;
};
