#pragma once

#include "pointtable.h"

#include <QString>

// The FUNCTION statement: its header line and its point lines.
namespace FunctionStatement {

// The texts of the dialog's fields, taken as they stand.
struct Fields
{
    QString name;
    QString word; // "FUNCTION"
    QString argument;
    QString argumentName;
    QString type;
    int pointCount = 2;
};

// name, blank, word, blank, argument, argument name, ",", type, point count: "name1 FUNCTION RN1,C10".
QString header(const Fields &fields);

// Rows 1..pointCount as "x,y" pairs with the first comma of each text made a point, "/" between
// pairs, at most four pairs on a line, lines joined by "\r\n"; no trailing "/" or line break.
QString body(const PointTable &table, int pointCount);

// What the editor inserts: header, line break, body, line break.
QString text(const QString &header, const QString &body);
// The same with each line break as one '\n', as the editor's document holds them.
QString documentText(const QString &header, const QString &body);

} // namespace FunctionStatement
