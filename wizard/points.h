#pragma once

#include "extended.h"
#include "pointtable.h"

#include <QChar>
#include <QString>

// The points of a formula function and the check of a typed point table.
namespace FunctionPoints {

// The kinds of function as the wizard's list names them.
inline const QString kExp = QStringLiteral("EXP");
inline const QString kLn = QStringLiteral("Ln");
inline const QString kPower = QStringLiteral("X^b");
inline const QString kTable = QStringLiteral("Таблица");

struct Request
{
    QString kind; // kExp, kLn or kPower, compared exactly
    bool integerArgument = false;
    int integerStep = 1;
    Extended start = 0;
    Extended end = 0;
    int pointCount = 2;
    QChar separator = u',';
};

// Writes rows 1..pointCount of table: the arguments start + (i - 1) * step (the product and the sum
// each rounded to extended), each written truncated to three decimals, and y = A*e^(B*x), A*ln(B*x)
// or A*x^B at the untruncated argument, truncated to three decimals. The step is the integer step for
// an integer argument, otherwise (end - start) / (pointCount - 1). Returns the step. Throws
// FloatFault; rows computed before the fault stay written.
Extended compute(const Request &request, Extended A, Extended B, PointTable &table);

// The first row of 1..rowCount - 1 whose x or y text is not a number (empty included), 0 when
// every row holds two numbers.
int firstNonNumericRow(const PointTable &table, int rowCount, QChar separator);

// The message for such a row.
QString nonNumericRowMessage(int row);

} // namespace FunctionPoints
