#pragma once

#include "resultsfile.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The tables of the state window, worked out from the simulator's last "state" event: column titles and
// rows of plain values. Knows no widget.
namespace StateTables {

// A cell is a whole number (qint64), a real figure (double), a text, or nothing (an invalid QVariant)
// where a value does not apply.
struct Table
{
    QStringList columns;
    QList<QVariantList> rows;
    // Per row, the transaction it shows (0: none); only the chains' table has them.
    QList<qint64> transactions;

    bool operator==(const Table &other) const = default;
};

Table facilities(const QJsonObject &state);
Table storages(const QJsonObject &state);
Table queues(const QJsonObject &state);
Table savevalues(const QJsonObject &state);
// One row per element that is not 0.
Table matrices(const QJsonObject &state);
Table logicSwitches(const QJsonObject &state);
Table tables(const QJsonObject &state);
// The current, future and user chains, one row per transaction in chain order.
Table chains(const QJsonObject &state);
// How many transactions each event chain holds and whether the table shows them all.
QString chainSizes(const QJsonObject &state);

// A transaction of the state: the active one, or the one with this number on the current or future
// chain; empty when there is none. chain is set to where it was found.
QJsonObject transaction(const QJsonObject &state, qint64 number, QString *chain = nullptr);
// Its figures, one a row: number, priority, block, mark time... then the parameters.
Table transactionFigures(const QJsonObject &transaction);

// The state's tables as the report's charts take them: the histogram so far.
QList<ResultsFile::Table> histogramTables(const QJsonObject &state);

// A cell as the tables show it: real figures to three decimals, nothing as an empty text.
QString display(const QVariant &cell);

} // namespace StateTables
