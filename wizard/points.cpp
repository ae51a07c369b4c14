/*
 * Fills a point table from a formula and checks a table for texts that are not numbers. For each
 * row compute derives the argument, evaluates the function, truncates both numbers to thousandths
 * and stores their texts. firstNonNumericRow parses such texts with NumberText::read, and its
 * result is the row to pass to nonNumericRowMessage.
 */
#include "points.h"

#include "numbertext.h"
#include "trunc3.h"

namespace FunctionPoints {

Extended compute(const Request &request, Extended A, Extended B, PointTable &table)
{
    enum class Kind
    {
        Exp,
        Ln,
        Power,
        None
    };
    // Settled once, so the loop does not compare strings for every row. A kind that matches none
    // of the three gives y = 0 throughout.
    const Kind kind = request.kind == kExp     ? Kind::Exp
                      : request.kind == kLn    ? Kind::Ln
                      : request.kind == kPower ? Kind::Power
                                               : Kind::None;
    // Drops faults left over from earlier arithmetic, which the first check would otherwise report
    // as its own.
    Ext::clearFaults();
    Extended step;
    if (request.integerArgument) {
        step = request.integerStep;
    } else {
        // Here and below, volatile keeps each operation ahead of the check that follows it, so a
        // fault is noticed at that check.
        volatile Extended difference = request.end - request.start;
        Ext::checkFaults();
        // n points have n - 1 gaps: five points from 0 to 1 give a step of 0.25. At least two
        // points are required.
        volatile Extended quotient = difference / static_cast<Extended>(request.pointCount - 1);
        Ext::checkFaults();
        step = quotient;
    }

    table.reserve(request.pointCount);
    for (int i = 1; i <= request.pointCount; ++i) {
        // From the start each time rather than by adding the step: the rounding of many sums grows
        // past what truncation to thousandths tolerates far from zero.
        volatile Extended offset = static_cast<Extended>(i - 1) * step;
        volatile Extended argument = request.start + offset;
        Ext::checkFaults();
        const Extended x = argument;
        Extended y = 0;
        switch (kind) {
        case Kind::Exp: {
            volatile Extended product = B * x;
            Ext::checkFaults();
            volatile Extended value = A * Ext::exp(product);
            y = value;
            break;
        }
        case Kind::Ln: {
            volatile Extended product = B * x;
            Ext::checkFaults();
            volatile Extended value = A * Ext::ln(product);
            y = value;
            break;
        }
        case Kind::Power: {
            volatile Extended value = A * Power(x, B);
            y = value;
            break;
        }
        case Kind::None:
            break;
        }
        // Must come before the truncation, because Trunc3Thousandths clears the faults first and
        // one raised by y would vanish.
        Ext::checkFaults();
        // Both texts are finished before the row is stored, so a fault in either truncation leaves
        // the row as it was.
        QString xText = NumberText::thousandths(Trunc3Thousandths(x), request.separator);
        QString yText = NumberText::thousandths(Trunc3Thousandths(y), request.separator);
        table.setRow(i, std::move(xText), std::move(yText));
    }
    return step;
}

int firstNonNumericRow(const PointTable &table, int rowCount, QChar separator)
{
    Extended ignored;
    // rowCount includes the header, so the last row checked is rowCount - 1. Row 0 is never
    // checked, which leaves 0 free to mean that no row failed.
    for (int row = 1; row < rowCount; ++row) {
        if (!NumberText::read(table.cell(row, 0), separator, ignored) ||
            !NumberText::read(table.cell(row, 1), separator, ignored))
            return row;
    }
    return 0;
}

QString nonNumericRowMessage(int row)
{
    return QStringLiteral("В строке ") + QString::number(row) + QStringLiteral(" присутствует\r") +
           QStringLiteral("нечисловое значение!");
}

} // namespace FunctionPoints
