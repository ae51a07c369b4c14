#include "pointtable.h"

#include <utility>

QString PointTable::cell(int row, int column) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size() || column < 0 || column > 1)
        return QString();
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::array<QString, 2> &PointTable::rowForWriting(int row)
{
    const auto index = static_cast<std::size_t>(row);
    if (index >= m_rows.size())
        m_rows.resize(index + 1);
    return m_rows[index];
}

void PointTable::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row > kMaxPoints || column < 0 || column > 1)
        return;
    rowForWriting(row)[static_cast<std::size_t>(column)] = text;
}

void PointTable::setRow(int row, QString x, QString y)
{
    if (row < 0 || row > kMaxPoints)
        return;
    auto &cells = rowForWriting(row);
    cells[0] = std::move(x);
    cells[1] = std::move(y);
}

void PointTable::takeRows(PointTable &other, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (static_cast<std::size_t>(row) >= other.m_rows.size())
            break;
        auto &from = other.m_rows[static_cast<std::size_t>(row)];
        setRow(row, std::move(from[0]), std::move(from[1]));
        from = {};
    }
}
