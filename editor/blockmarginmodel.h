#pragma once

#include "modelsession.h"

#include <QHash>
#include <QList>
#include <QString>

// What the margin beside a model's text shows on each line: the counts of the block written there while
// a run is watched, a stop point, the active transaction's mark; and how wide the count columns are.
// Plain data: the margin widget only draws it.
class BlockMarginModel
{
public:
    struct Line
    {
        bool block = false; // a block is written on the line: its counts are shown
        QString current;    // transactions in the block now
        QString entries;    // entries so far
        bool stopPoint = false;
        bool active = false; // the active transaction's line while the run waits
    };

    // The narrowest a count column gets, in digits.
    static constexpr int minimumDigits = 2;

    // The counts of the watched run; the columns widen as the counts grow and never narrow while the
    // run goes on, so the text beside the margin does not jump from one update to the next.
    void setCounts(const QList<ModelSession::BlockCount> &blocks);
    // No run any more: no counts, no active line, the columns back to their narrowest.
    void clearCounts();
    void setActiveLine(int line); // 0: none
    int activeLine() const { return m_activeLine; }
    void setStopPoints(const QList<int> &lines);

    bool hasCounts() const { return m_hasCounts; }
    // The margin is shown while a run is watched and while stop points exist, and costs nothing otherwise.
    bool isShown() const { return m_hasCounts || !m_stopPoints.isEmpty(); }

    // line counts from 1.
    Line line(int line) const;
    // What a pointer resting on the line is told; empty where the line shows nothing.
    QString toolTip(int line) const;

    // The count columns' widths in digits; 0 while there are no counts.
    int currentDigits() const { return m_hasCounts ? m_currentDigits : 0; }
    int entriesDigits() const { return m_hasCounts ? m_entriesDigits : 0; }

private:
    struct Counts
    {
        qint64 current = 0;
        qint64 entries = 0;
    };

    QHash<int, Counts> m_counts; // by model line
    QList<int> m_stopPoints;
    int m_activeLine = 0;
    bool m_hasCounts = false;
    int m_currentDigits = minimumDigits;
    int m_entriesDigits = minimumDigits;
};
