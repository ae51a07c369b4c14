#pragma once

#include <QString>
#include <array>
#include <vector>

// The wizard's point table: texts addressed by row and column, row 0 the header ("X[i]", "Y[i]"),
// rows 1..65535 the points, column 0 x and column 1 y. A cell never written reads as empty; rows are
// held whatever part of the table a grid shows.
class PointTable
{
public:
    static constexpr int kMaxPoints = 65535;

    QString cell(int row, int column) const { return cellRef(row, column); }
    // The same without a copy; valid until the table changes.
    const QString &cellRef(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    void setRow(int row, QString x, QString y);

    // Makes room for rows 0..lastRow at once.
    void reserve(int lastRow);

    // Takes over rows 1..last of other (they are left empty there); the header row and the rows
    // after last stay as they are.
    void takeRows(PointTable &other, int last);

private:
    std::array<QString, 2> &rowForWriting(int row);

    std::vector<std::array<QString, 2>> m_rows;
};
