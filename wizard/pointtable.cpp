/*
 * Stores the table as a vector of text pairs that is only as long as the writes have made it.
 * Reads beyond its end yield an empty text, while setCell and setRow ignore positions outside the
 * table and otherwise grow the vector through rowForWriting.
 */
#include "pointtable.h"

#include <QtGlobal>
#include <utility>

const QString &PointTable::cellRef(int row, int column) const
{
    // Static, so that the returned reference outlives the call.
    static const QString empty;
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size() || column < 0 || column > 1)
        return empty;
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

std::array<QString, 2> &PointTable::rowForWriting(int row)
{
    const auto index = static_cast<std::size_t>(row);
    // Skipped rows come into being empty. Growing can move the storage, which invalidates
    // references from cellRef. Callers have already ruled out negative rows.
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

void PointTable::reserve(int lastRow)
{
    // One more than lastRow, for the header in row 0.
    m_rows.reserve(static_cast<std::size_t>(qBound(0, lastRow, kMaxPoints)) + 1);
}

void PointTable::takeRows(PointTable &other, int last)
{
    const auto end = static_cast<std::size_t>(last) + 1;
    if (other.m_rows.size() == end) {
        // The usual case, other holding just these rows: swap the storage, then put the header and
        // the rows after last back.
        std::vector<std::array<QString, 2>> mine;
        mine.swap(m_rows);
        m_rows.swap(other.m_rows);
        if (!mine.empty())
            m_rows[0] = std::move(mine[0]);
        // With last = 3 and six rows held before, rows 4 and 5 are moved back here.
        if (mine.size() > end) {
            m_rows.resize(mine.size());
            for (std::size_t row = end; row < mine.size(); ++row)
                m_rows[row] = std::move(mine[row]);
        }
        return;
    }
    for (int row = 1; row <= last; ++row) {
        if (static_cast<std::size_t>(row) >= other.m_rows.size())
            break;
        auto &from = other.m_rows[static_cast<std::size_t>(row)];
        setRow(row, std::move(from[0]), std::move(from[1]));
        // A moved-from string has no guaranteed content, so the row is emptied explicitly.
        from = {};
    }
}
