#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What a session of the simulator has told its client so far, as plain data for the views.
struct SessionBlock
{
    int location = 0;
    int line = 0; // model line, from 1
    QString label;
    QString type;
    qint64 current = 0; // W: transactions in the block now
    qint64 entries = 0; // N: entries so far
    qint64 retry = 0;
};

struct SessionSeriesPoint
{
    double time = 0;
    double value = 0;
};

// A command the simulator refused.
struct SessionRefusal
{
    QString command; // as the simulator quotes it
    QString message;
    // A refused "stop LINE" or "clear LINE": its line; 0 for other commands.
    int stopPointLine = 0;
    bool clearsStopPoint = false;
    // A refused "watch ATTR" of one attribute: the attribute; empty for other commands.
    QString watchAttribute;
};

struct SessionState
{
    enum class Phase
    {
        Starting, // no event yet
        Paused,   // stopped, waiting for a command
        Running,
        Finished
    };

    Phase phase = Phase::Starting;
    QString model;
    QList<SessionBlock> blocks;

    // The last stop: its reason ("start", "step", "pause", "stop"), model line and transaction (0: none).
    QString stopReason;
    int stopLine = 0;
    qint64 stopTransaction = 0;
    // How many stops there were: a new one is a new stop even at the same line.
    int stops = 0;
    // The stop the last "state" came after: the state of stop N is in when stateOfStop == N.
    int stateOfStop = 0;

    double clock = 0;
    qint64 entries = 0;
    // The last "state" event whole, for the views of entities and chains.
    QJsonObject lastState;

    // Watched series: attribute -> points in time order.
    QMap<QString, QList<SessionSeriesPoint>> series;

    // Error events in the order they came, as "line N: message" where the line is known.
    QStringList errors;

    // Refused commands in the order they came (their errors are in errors too).
    QList<SessionRefusal> refusals;
    // The attributes each "watch" was answered as watching, in the order the answers came.
    QStringList watching;

    // Set by "finished".
    int exitCode = 0;
    QString resultsFile; // empty when the results could not be written
    QString finishMessage;

    const SessionBlock *blockAtLine(int line) const;
};
