#pragma once

#include <QList>
#include <QPointF>

// What a line of many points needs for drawing: per pixel column its first, lowest, highest and last
// point, in their order. The line drawn through them covers the same pixels as the line through all.
namespace LineDecimation {

// points in time order; [left, right] the x range spread over columns pixels. Lines of at most four
// points a column come back whole.
QList<QPointF> forDrawing(const QList<QPointF> &points, double left, double right, int columns);

} // namespace LineDecimation
