#pragma once

#include <QList>
#include <QRect>

// Where Cascade puts count windows in area, the back one first: each one step right of and below the
// one before, all of one size, as large as the steps leave room for but never smaller than two thirds
// of the area, so that every window stays large enough to read. When the steps would take a window
// out of the area they start again from its corner.
QList<QRect> cascadeLayout(const QRect &area, int count, int step);
