#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <utility>

// The attributes a chart may watch, in the model's own notation, and the chart's series as a CSV file.
// Knows no widget.
namespace WatchAttributes {

// The attribute as the session takes it (upper case, no blanks): Q$LINE, S2, FR$CPU, C1. Empty, with
// problem set to a message for the user, when it is nothing the session can watch.
QString normalize(const QString &typed, QString *problem);

// What the model offers to watch, from its last state: the length of each queue, the contents of each
// storage, each facility's busy flag, each savevalue, each user chain's length, each logic switch.
QStringList offered(const QJsonObject &state);

using Series = std::pair<QString, QList<QPointF>>;

// The series as CSV (RFC 4180, UTF-8): a header line, then one line per point: attribute, model time, value.
QByteArray csv(const QList<Series> &series);

} // namespace WatchAttributes
