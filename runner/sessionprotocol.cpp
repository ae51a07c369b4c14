/*
 * Turns the simulator's output, one JSON object per line, into changes of a SessionState. feed()
 * gathers bytes into lines, applyLine() parses a line, and apply() checks the event against the
 * phase and writes its fields into the state. The phase goes from Starting to Running with
 * "session", to Paused with "stopped" and to Finished with "finished". An error in m_error is
 * final: later bytes are refused, while what earlier lines changed stays in the state.
 */
#include "sessionprotocol.h"

#include "sessionstate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// Missing or mistyped fields read as 0 or an empty string rather than failing the event.
QList<SessionBlock> readBlocks(const QJsonArray &array)
{
    QList<SessionBlock> blocks;
    blocks.reserve(array.size());
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        SessionBlock block;
        block.location = object.value(QLatin1String("location")).toInt();
        block.line = object.value(QLatin1String("line")).toInt();
        block.label = object.value(QLatin1String("label")).toString();
        block.type = object.value(QLatin1String("type")).toString();
        block.current = object.value(QLatin1String("current")).toInteger();
        block.entries = object.value(QLatin1String("entries")).toInteger();
        block.retry = object.value(QLatin1String("retry")).toInteger();
        blocks.append(block);
    }
    return blocks;
}

// Adds to the points already kept, so a "sample" needs to bring just the new ones. An attribute
// met for the first time starts a list of its own.
void readSamples(const QJsonArray &series, SessionState &state)
{
    for (const QJsonValue &value : series) {
        const QJsonObject object = value.toObject();
        QList<SessionSeriesPoint> &points = state.series[object.value(QLatin1String("attribute")).toString()];
        for (const QJsonValue &pointValue : object.value(QLatin1String("points")).toArray()) {
            const QJsonArray point = pointValue.toArray();
            points.append({point.at(0).toDouble(), point.at(1).toDouble()});
        }
    }
}

// Works out what a refused command was about: "stop 12" gives stopPointLine 12, "clear 12" the
// same line with clearsStopPoint set, and "watch X" gives watchAttribute X. Commands with another
// count of words, such as "watch X Y", keep the defaults and carry just their text and the
// message.
SessionRefusal readRefusal(const QString &command, const QString &message)
{
    SessionRefusal refusal{command, message, 0, false, QString()};
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() == 2 && words.at(0) == QLatin1String("watch"))
        refusal.watchAttribute = words.at(1);
    if (words.size() == 2 &&
        (words.at(0) == QLatin1String("stop") || words.at(0) == QLatin1String("clear"))) {
        bool number = false;
        const int line = words.at(1).toInt(&number);
        if (number && line > 0) {
            refusal.stopPointLine = line;
            refusal.clearsStopPoint = words.at(0) == QLatin1String("clear");
        }
    }
    return refusal;
}

} // namespace

// Returns an empty string when the event is applied, else how it breaks the protocol. Each such
// return comes before the first write, so a refused event leaves the state as it was.
QString SessionProtocol::apply(const QJsonObject &event, SessionState &state)
{
    const QString name = event.value(QLatin1String("event")).toString();
    if (name.isEmpty())
        return QStringLiteral("событие без имени");
    if (state.phase == SessionState::Phase::Starting && name != QLatin1String("session"))
        return QStringLiteral("первое событие \"%1\" вместо \"session\"").arg(name);
    if (state.phase == SessionState::Phase::Finished)
        return QStringLiteral("событие \"%1\" после \"finished\"").arg(name);

    if (name == QLatin1String("session")) {
        if (state.phase != SessionState::Phase::Starting)
            return QStringLiteral("второе событие \"session\"");
        const int got = event.value(QLatin1String("version")).toInt();
        if (got != version)
            return QStringLiteral("версия протокола %1 не поддерживается").arg(got);
        state.model = event.value(QLatin1String("model")).toString();
        state.blocks = readBlocks(event.value(QLatin1String("blocks")).toArray());
        state.phase = SessionState::Phase::Running;
    } else if (name == QLatin1String("stopped")) {
        state.phase = SessionState::Phase::Paused;
        ++state.stops;
        state.stopReason = event.value(QLatin1String("reason")).toString();
        state.stopLine = event.value(QLatin1String("line")).toInt();
        state.stopTransaction = event.value(QLatin1String("transaction")).toInteger();
        // Without a clock in the event the last known one stays.
        state.clock = event.value(QLatin1String("clock")).toDouble(state.clock);
    } else if (name == QLatin1String("state")) {
        state.clock = event.value(QLatin1String("clock")).toDouble();
        state.entries = event.value(QLatin1String("entries")).toInteger();
        // A "state" without blocks keeps the earlier list; one with an empty array clears it.
        const QJsonValue blocks = event.value(QLatin1String("blocks"));
        if (blocks.isArray())
            state.blocks = readBlocks(blocks.toArray());
        state.lastState = event;
        // Ties this state to a stop: after the third "stopped", stops is 3, and stateOfStop
        // becomes 3 only with the next "state", which tells a fresh state from one of an earlier
        // stop.
        state.stateOfStop = state.stops;
    } else if (name == QLatin1String("sample")) {
        readSamples(event.value(QLatin1String("series")).toArray(), state);
    } else if (name == QLatin1String("watching")) {
        for (const QJsonValue &attribute : event.value(QLatin1String("attributes")).toArray())
            state.watching.append(attribute.toString());
    } else if (name == QLatin1String("error")) {
        const int line = event.value(QLatin1String("line")).toInt();
        const QString message = event.value(QLatin1String("message")).toString();
        // A line of 0, which is also what a missing one reads as, leaves the message without a
        // prefix.
        state.errors.append(line > 0 ? QStringLiteral("строка %1: %2").arg(line).arg(message) : message);
        // With "command" the error answers a command; it is then listed in both places, and the
        // phase doesn't change.
        if (event.contains(QLatin1String("command")))
            state.refusals.append(readRefusal(event.value(QLatin1String("command")).toString(), message));
    } else if (name == QLatin1String("finished")) {
        state.phase = SessionState::Phase::Finished;
        state.exitCode = event.value(QLatin1String("exitCode")).toInt();
        state.clock = event.value(QLatin1String("clock")).toDouble(state.clock);
        state.entries = event.value(QLatin1String("entries")).toInteger(state.entries);
        state.resultsFile = event.value(QLatin1String("results")).toString();
        state.finishMessage = event.value(QLatin1String("message")).toString();
    }
    // Events of later versions are no fault.
    return QString();
}

bool SessionProtocol::feed(const QByteArray &bytes, SessionState &state)
{
    if (!m_error.isEmpty())
        return false;
    // Output arrives in arbitrary pieces, so a line cut short waits here for the rest.
    m_pending.append(bytes);
    qsizetype begin = 0;
    for (qsizetype end; (end = m_pending.indexOf('\n', begin)) >= 0; begin = end + 1) {
        if (!applyLine(m_pending.sliced(begin, end - begin), state)) {
            m_pending.clear();
            return false;
        }
    }
    // Done once after the loop, so the bytes left aren't shifted for every line.
    m_pending.remove(0, begin);
    // Just the unfinished tail is measured; this bounds the memory taken by output that never
    // brings a line end.
    if (m_pending.size() > maxLineLength) {
        m_error = QStringLiteral("строка событий длиннее %1 байт").arg(maxLineLength);
        m_pending.clear();
        return false;
    }
    return true;
}

bool SessionProtocol::applyLine(const QByteArray &line, SessionState &state)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        const QString reason = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                            : QStringLiteral("не объект");
        m_error =
            QStringLiteral("неверная строка событий (%1): %2").arg(reason, QString::fromUtf8(line.left(200)));
        return false;
    }
    // apply() returns an empty string on success, so m_error stays clear for the next line.
    m_error = apply(document.object(), state);
    return m_error.isEmpty();
}
