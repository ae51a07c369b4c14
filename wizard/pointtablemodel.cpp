/*
 * Presents the point table to Qt's views, with table row 0 as the horizontal header and the later
 * rows as model rows. Edits from the view arrive through setData, the program's own through
 * setCell, and both signal the change. Code that alters the table directly through table() has to
 * call tableReplaced afterwards.
 */
#include "pointtablemodel.h"

PointTableModel::PointTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void PointTableModel::setGridRowCount(int rows)
{
    // At least the header and one point, at most the header and all 65535 points.
    rows = qBound(2, rows, PointTable::kMaxPoints + 1);
    // A needless reset would cost the view its selection and any open editor.
    if (rows == m_gridRows)
        return;
    beginResetModel();
    m_gridRows = rows;
    endResetModel();
}

void PointTableModel::setCell(int row, int column, const QString &text)
{
    m_table.setCell(row, column, text);
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else if (row < m_gridRows) {
        // Table row 1 is model row 0. A row beyond the grid is still stored, but no view shows it,
        // so nothing is signalled.
        const QModelIndex changed = index(row - 1, column);
        emit dataChanged(changed, changed);
    }
}

void PointTableModel::tableReplaced()
{
    beginResetModel();
    endResetModel();
}

int PointTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : m_gridRows - 1;
}

int PointTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PointTableModel::data(const QModelIndex &index, int role) const
{
    // Display and edit share one text, so an editor opens with exactly what the cell shows.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_table.cell(index.row() + 1, index.column());
}

bool PointTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    m_table.setCell(index.row() + 1, index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_table.cell(0, section);
}

Qt::ItemFlags PointTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}
