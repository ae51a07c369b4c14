#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QStringList>

// A watched run of a model window's text, as the window sees it. app/ makes it from the runner's
// session; the window only steers it and shows what it says.
class ModelSession : public QObject
{
    Q_OBJECT

public:
    struct BlockCount
    {
        int line = 0; // model line, from 1
        qint64 current = 0;
        qint64 entries = 0;
    };

    struct View
    {
        bool paused = false; // waiting for a command
        int activeLine = 0;  // the active transaction's line while paused; 0 when none
        double clock = 0;
        QList<BlockCount> blocks;

        // The transaction the run stopped at while paused; 0 when none.
        qint64 activeTransaction = 0;
        // Why it stopped, while paused: "start", "step", "pause" or "stop" (a stop point).
        QString stopReason;
    };

    using QObject::QObject;

    virtual View view() const = 0;
    virtual void step(qint64 count) = 0;
    virtual void run() = 0;
    virtual void pause() = 0;
    // Ends the run now; its results so far are offered as any run's.
    virtual void abort() = 0;
    // Ends the run now without a word: no question, no report (its window is closing).
    virtual void discard() = 0;
    virtual void setStopPoint(int line, bool on) = 0;

    // What the state window and the chart read: the entities and chains as the simulator showed them
    // last (its last "state" event whole, empty before the first), and the watched series.
    virtual QJsonObject lastState() const = 0;
    // The points (model time, value) of a watched attribute from index from on, in the order taken.
    virtual QList<QPointF> series(const QString &attribute, qsizetype from = 0) const = 0;
    // Attributes in the model's notation (Q$LINE, S2); the simulator refuses what it can't watch.
    virtual void watch(const QStringList &attributes) = 0;
    virtual void unwatch(const QStringList &attributes) = 0;
    // The run is over: nothing more will change.
    virtual bool isFinished() const = 0;

signals:
    // view() changed; at most ten times a second.
    void changed();
    // The run is over and its end (the question, the report) done: the session may be deleted.
    void ended();

    // The simulator refused a command: why, in its words. stopLine: the line of a stop point it refused
    // to set, 0 for any other command.
    void refused(const QString &message, int stopLine);

    // The simulator's answer to watch() of one attribute: refusal is why it is not watched, in its words;
    // empty when it is watched. A refused watch is told here only, not by refused().
    void watchAnswered(const QString &attribute, const QString &refusal);
};
