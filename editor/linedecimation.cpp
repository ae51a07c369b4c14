/*
 * Thins a time-ordered line in one pass, grouping neighbouring points of the same pixel column and
 * keeping at most four of each group.
 */
#include "linedecimation.h"

#include <algorithm>
#include <cmath>

namespace LineDecimation {

QList<QPointF> forDrawing(const QList<QPointF> &points, double left, double right, int columns)
{
    // The negated comparison also catches a NaN edge; an empty or reversed range returns here
    // before the division below.
    if (columns < 1 || points.size() <= 4 * qsizetype(columns) || !(right > left))
        return points;
    const double perColumn = columns / (right - left);
    QList<QPointF> out;
    out.reserve(4 * columns + 4);
    qsizetype first = 0;
    while (first < points.size()) {
        const double column = std::floor((points.at(first).x() - left) * perColumn);
        qsizetype last = first;
        qsizetype low = first;
        qsizetype high = first;
        while (last + 1 < points.size() &&
               std::floor((points.at(last + 1).x() - left) * perColumn) == column) {
            ++last;
            if (points.at(last).y() < points.at(low).y())
                low = last;
            if (points.at(last).y() > points.at(high).y())
                high = last;
        }
        // The four in time order, each once.
        qsizetype kept[] = {first, std::min(low, high), std::max(low, high), last};
        // The indexes ascend, so equal ones are neighbours: a lone point gives four equal indexes
        // and is appended once.
        for (int i = 0; i < 4; ++i) {
            if (i == 0 || kept[i] != kept[i - 1])
                out.append(points.at(kept[i]));
        }
        first = last + 1;
    }
    return out;
}

} // namespace LineDecimation
