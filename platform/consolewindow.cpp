#include "consolewindow.h"

#include "dialogs.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Often enough to look live, seldom enough that a flood costs the view little.
constexpr int showIntervalMs = 100;

// Position just after the n-th line break counted from the end of text; 0 when there are fewer.
qsizetype afterBreakFromEnd(const QString &text, int n)
{
    qsizetype at = text.size();
    for (int i = 0; i < n; ++i) {
        if (at == 0)
            return 0;
        at = text.lastIndexOf(u'\n', at - 1);
        if (at < 0)
            return 0;
    }
    return at + 1;
}

} // namespace

ConsoleWindow::ConsoleWindow(const QString &programFileName, QWidget *parent)
    : QDialog(parent), m_output(new QPlainTextEdit(this)), m_dropped(new QLabel(this)),
      m_progress(new QProgressBar(this)), m_abort(new QPushButton(QStringLiteral("Прервать"), this))
{
    setObjectName(QStringLiteral("ConsoleWindow"));
    setWindowTitle(programFileName);
    setWindowModality(Qt::ApplicationModal);
    resize(560, 300);

    m_output->setObjectName(QStringLiteral("Output"));
    m_output->setReadOnly(true);
    m_output->setUndoRedoEnabled(false);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The last line may still be growing: it comes on top of the kept ones.
    m_output->setMaximumBlockCount(keptLines + 1);
    m_dropped->setObjectName(QStringLiteral("DroppedNote"));
    m_dropped->hide();
    m_abort->setObjectName(QStringLiteral("AbortBtn"));
    m_abort->setAutoDefault(false);
    connect(m_abort, &QPushButton::clicked, this, &ConsoleWindow::abortRequested);
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(showIntervalMs);
    connect(&m_showTimer, &QTimer::timeout, this, &ConsoleWindow::showPending);

    m_progress->setObjectName(QStringLiteral("Progress"));
    m_progress->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    layout->addWidget(m_dropped);
    layout->addWidget(m_output);
    layout->addWidget(m_abort, 0, Qt::AlignRight);
}

void ConsoleWindow::appendOutput(const QByteArray &bytes)
{
    const QString decoded = m_decoder.decode(bytes);
    QString chunk;
    chunk.reserve(decoded.size() + decoded.size() / lineWidth);
    for (const QChar c : decoded) {
        // Line ends arrive as CR LF from some programs, and a CR LF may be split between two reads.
        if (c == u'\r')
            continue;
        if (c != u'\n' && m_column == lineWidth) {
            chunk += u'\n';
            m_column = 0;
            ++m_pendingBreaks;
            ++m_linesSeen;
        }
        chunk += c;
        if (c == u'\n') {
            m_column = 0;
            ++m_pendingBreaks;
            ++m_linesSeen;
        } else {
            ++m_column;
        }
    }
    if (chunk.isEmpty())
        return;
    m_pending += chunk;
    if (m_pendingBreaks >= keptLines) {
        // Everything shown so far and the start of this is older than the lines kept.
        m_pending.remove(0, afterBreakFromEnd(m_pending, keptLines));
        m_pendingBreaks = keptLines - 1;
        m_replaceShown = true;
    }
    if (!m_showTimer.isActive())
        m_showTimer.start();
}

void ConsoleWindow::showPending()
{
    if (m_replaceShown)
        m_output->clear();
    QTextCursor end(m_output->document());
    end.movePosition(QTextCursor::End);
    end.insertText(m_pending);
    m_pending.clear();
    m_pendingBreaks = 0;
    m_replaceShown = false;
    if (m_linesSeen > keptLines && m_dropped->isHidden()) {
        m_dropped->setText(
            QStringLiteral("Вывод слишком велик: показаны только последние %1 строк.").arg(keptLines));
        m_dropped->show();
    }
    m_output->verticalScrollBar()->setValue(m_output->verticalScrollBar()->maximum());
}

QString ConsoleWindow::text() const
{
    const QString shown = m_replaceShown ? QString() : m_output->toPlainText();
    return shown + m_pending;
}

void ConsoleWindow::reject()
{
    // Stay open: the window goes when the program has ended.
    if (m_abortQuestion.isEmpty()) {
        emit abortRequested();
        return;
    }
    if (m_asking)
        return;
    m_asking = true;
    const bool yes =
        Dialogs::confirm(this, m_abortQuestion, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    m_asking = false;
    if (yes)
        emit abortRequested();
}

void ConsoleWindow::showProgress(int done, int total, const QString &text)
{
    m_progress->setRange(0, total);
    m_progress->setValue(done);
    // The bar's own text, so that it is never cut short by the percentage.
    m_progress->setFormat(text);
    m_progress->setTextVisible(true);
    m_progress->show();
}
