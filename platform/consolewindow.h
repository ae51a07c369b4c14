#pragma once

#include <QDialog>
#include <QStringDecoder>

class QPlainTextEdit;
class QPushButton;

// What a started program prints, shown while it runs. Closing the window (close box, Esc or the abort
// button) does not hide it: it asks for the program to be ended, and the window goes once it has.
class ConsoleWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ConsoleWindow(const QString &programFileName, QWidget *parent = nullptr);

    // Raw output of the program; UTF-8, possibly cut in the middle of a character.
    void appendOutput(const QByteArray &bytes);
    QString text() const;

    void reject() override;

signals:
    void abortRequested();

private:
    QPlainTextEdit *m_output;
    QPushButton *m_abort;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};
