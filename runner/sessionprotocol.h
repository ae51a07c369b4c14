#pragma once

#include <QByteArray>
#include <QString>

class QJsonObject;
struct SessionState;

// The simulator's session events as they come: bytes of its standard output in, the session's state
// out. Only the events needed to steer and to show the run are read; unknown members are ignored.
class SessionProtocol
{
public:
    static constexpr int version = 1;
    // A longer line is no event of ours: the reader stops there rather than grow without end.
    static constexpr qsizetype maxLineLength = 256 * 1024 * 1024;

    // Takes the next bytes and applies every complete line to state. Returns false, with error()
    // saying why, on the first line that breaks the protocol; nothing more is read after that.
    bool feed(const QByteArray &bytes, SessionState &state);

    // Applies one event to state; returns the fault, empty when there was none.
    static QString apply(const QJsonObject &event, SessionState &state);

    QString error() const { return m_error; }

private:
    bool applyLine(const QByteArray &line, SessionState &state);

    QByteArray m_pending;
    QString m_error;
};
