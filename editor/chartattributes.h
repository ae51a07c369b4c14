#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

// The attributes of a watched run's chart. One asked for waits for the simulator's answer and is
// drawn only once watched; each drawn one has a colour no other line of the chart has, chosen by its
// name so that it keeps it whatever was added before it. Knows no widget.
class ChartAttributes
{
public:
    enum class Asked
    {
        Send,    // new: ask the simulator to watch it
        Drawn,   // already drawn
        Waiting, // asked before, no answer yet
    };

    Asked ask(const QString &attribute);
    // The simulator's answer for attribute. True when it was waiting for one: it is then drawn (watched)
    // or forgotten (refused).
    bool answer(const QString &attribute, bool watched);
    // Stops drawing it; false when it was not drawn.
    bool remove(const QString &attribute);
    // The answers that will never come (the run is over): those waiting are forgotten, and returned.
    QStringList dropWaiting();

    // Drawn, in the order they were watched.
    QStringList drawn() const { return m_drawn; }
    QStringList waiting() const { return m_waiting; }
    // The colour of a drawn attribute (and of one drawn before, should it be drawn again).
    QColor colour(const QString &attribute) const { return m_colours.value(attribute); }

    // The same attributes for a new run of the model: all of them asked again, each with its colour.
    ChartAttributes forNextRun() const;

    // What a model's chart drew last, kept while the workbench runs; key: the model's file.
    static void remember(const QString &model, const ChartAttributes &attributes);
    static ChartAttributes remembered(const QString &model);

private:
    QColor freeColour(const QString &attribute) const;

    QStringList m_drawn;
    QStringList m_waiting;
    QHash<QString, QColor> m_colours;
};
