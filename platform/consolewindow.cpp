#include "consolewindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

ConsoleWindow::ConsoleWindow(const QString &programFileName, QWidget *parent)
    : QDialog(parent), m_output(new QPlainTextEdit(this)),
      m_abort(new QPushButton(QStringLiteral("Прервать"), this))
{
    setObjectName(QStringLiteral("ConsoleWindow"));
    setWindowTitle(programFileName);
    setWindowModality(Qt::ApplicationModal);
    resize(560, 300);

    m_output->setObjectName(QStringLiteral("Output"));
    m_output->setReadOnly(true);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_abort->setObjectName(QStringLiteral("AbortBtn"));
    m_abort->setAutoDefault(false);
    connect(m_abort, &QPushButton::clicked, this, &ConsoleWindow::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_output);
    layout->addWidget(m_abort, 0, Qt::AlignRight);
}

void ConsoleWindow::appendOutput(const QByteArray &bytes)
{
    QString chunk = m_decoder.decode(bytes);
    // Line ends arrive as CR LF from some programs, and a CR LF may be split between two reads.
    chunk.remove(u'\r');
    if (chunk.isEmpty())
        return;
    QTextCursor end(m_output->document());
    end.movePosition(QTextCursor::End);
    end.insertText(chunk);
    m_output->verticalScrollBar()->setValue(m_output->verticalScrollBar()->maximum());
}

QString ConsoleWindow::text() const
{
    return m_output->toPlainText();
}

void ConsoleWindow::reject()
{
    // Stay open: the window goes when the program has ended.
    emit abortRequested();
}
