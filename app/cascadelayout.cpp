#include "cascadelayout.h"

#include <algorithm>

QList<QRect> cascadeLayout(const QRect &area, int count, int step)
{
    QList<QRect> places;
    if (count <= 0 || area.isEmpty())
        return places;
    step = std::max(step, 1);
    const int span = (count - 1) * step;
    const int width = std::max(area.width() - span, area.width() * 2 / 3);
    const int height = std::max(area.height() - span, area.height() * 2 / 3);
    // How many steps fit before a window would leave the area.
    const int fitting = std::min(area.width() - width, area.height() - height) / step + 1;
    for (int i = 0; i < count; ++i) {
        const int offset = (i % fitting) * step;
        places << QRect(area.left() + offset, area.top() + offset, width, height);
    }
    return places;
}
