#pragma once

#include "statetables.h"

#include <QAbstractTableModel>

// A table of the state window for a view: the cells as shown, their values to sort by (Qt::UserRole).
class StateTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Takes a new table. The same shape only changes the cells, so the view keeps its selection and place.
    void setTable(StateTables::Table table);
    const StateTables::Table &table() const { return m_table; }
    // The transaction row shows, 0 when none.
    qint64 transactionAt(int row) const { return m_table.transactions.value(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    StateTables::Table m_table;
};
