#pragma once

#include <QTableView>

// The table page's grid: cells are edited in place as soon as a key is typed; Enter in a cell
// stores the entry at once (and does not press the page's OK as well).
class PointGrid : public QTableView
{
    Q_OBJECT
public:
    explicit PointGrid(QWidget *parent = nullptr);

    // Stores what an open cell editor holds and closes it, so the table holds every entry.
    void commitOpenEditor();
};
