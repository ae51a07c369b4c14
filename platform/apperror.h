#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type of the workbench: a message for the user. Handlers let it travel up to the
// error guard, which shows it in the default error box.
class AppError : public std::exception
{
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
