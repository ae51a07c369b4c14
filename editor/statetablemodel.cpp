/*
 * Serves a StateTables::Table to a view, replaced as a whole by setTable(). Cells are kept as raw
 * variants: the text shown comes from StateTables::display(), while Qt::UserRole gives the value
 * itself.
 */
#include "statetablemodel.h"

void StateTableModel::setTable(StateTables::Table table)
{
    if (table == m_table)
        return;
    // With the same headings and number of rows only the contents are announced as changed, so the
    // view keeps its selection and scrolling. Another shape needs a reset, which loses both.
    if (table.columns == m_table.columns && table.rows.size() == m_table.rows.size()) {
        m_table = std::move(table);
        if (!m_table.rows.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int StateTableModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int StateTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.columns.size());
}

QVariant StateTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_table.rows.size())
        return {};
    // A row shorter than the headings gives an empty value here.
    const QVariant cell = m_table.rows.at(index.row()).value(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return StateTables::display(cell);
    case Qt::UserRole:
        return cell;
    case Qt::TextAlignmentRole:
        return cell.typeId() == QMetaType::QString ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant StateTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // A heading of several words takes two lines, so its column is as narrow as its figures allow.
    QString heading = m_table.columns.value(section);
    if (heading.size() > 10) {
        const qsizetype middle = heading.size() / 2;
        const qsizetype before = heading.lastIndexOf(u' ', middle);
        const qsizetype after = heading.indexOf(u' ', middle);
        // The space nearer the middle becomes the line break, the earlier one on a tie. "Average
        // waiting time" has its middle at 10 and spaces at 7 and 15; 7 is nearer, giving "Average"
        // above "waiting time". A heading without spaces stays on one line.
        qsizetype at = before;
        if (at < 0 || (after >= 0 && after - middle < middle - before))
            at = after;
        if (at > 0)
            heading[at] = u'\n';
    }
    return heading;
}
