#pragma once

#include "pointtable.h"

#include <QAbstractTableModel>

// The point table as the table page's grid shows it: the grid's row count counts the header row, so
// model row r is point row r + 1 and the column headers are row 0. Cells are edited in place.
class PointTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PointTableModel(QObject *parent = nullptr);

    PointTable &table() { return m_table; }
    const PointTable &table() const { return m_table; }

    // Rows of the grid, the header row included (2 to begin with).
    int gridRowCount() const { return m_gridRows; }
    void setGridRowCount(int rows);

    // Writes a cell of the table and tells the grid.
    void setCell(int row, int column, const QString &text);
    // Tells the grid that the table has changed underneath it.
    void tableReplaced();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    PointTable m_table;
    int m_gridRows = 2;
};
