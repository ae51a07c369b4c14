#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class ModelSession;
class QChartView;
class QLabel;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class StateTableModel;

// "Состояние модели": the entities and chains of a watched run in sortable tables, one tab a kind,
// refreshed as the session's state comes (its changes come at most ten times a second). Only the tab
// in sight is refreshed; the rest catch up when shown.
class StateWindow : public QWidget
{
    Q_OBJECT

public:
    StateWindow(ModelSession *session, const QString &title, QWidget *parent = nullptr);
    ~StateWindow() override;

    // The state window of owner's session, made beside owner or brought back; one per session.
    static StateWindow *showFor(QWidget *owner, ModelSession *session, const QString &title);

    ModelSession *session() const { return m_session; }
    QTabWidget *tabs() const { return m_tabs; }
    // The table views by name: facilities, storages, queues, savevalues, matrices, logics, tables,
    // chains, transaction.
    QTableView *view(const QString &name) const;
    // The model under a view, its rows in the simulator's order.
    StateTableModel *model(const QString &name) const;
    QChartView *histogram() const { return m_histogram; }
    QLabel *transactionCaption() const { return m_transactionCaption; }
    // Where the run stands: "Остановлено: шаг, строка 4, время 10".
    QLabel *stopCaption() const { return m_stopCaption; }

    // Shows transaction number on the Транзакт tab (0: the active one, as it moves).
    void showTransaction(qint64 number);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableView *addTable(const QString &name);
    QWidget *page(const QList<QWidget *> &parts);
    void sessionChanged();
    void refresh();
    void refreshTab();
    void refreshHistogram();
    void refreshTransaction();
    void chainDoubleClicked(const QModelIndex &index);
    // The next tab (by -1: the one before), the keyboard in its table.
    void moveTab(int by);
    void focusTable();
    // Widens the window, within the screen, so that the columns of the table in sight fit.
    void fitColumns();

    QPointer<ModelSession> m_session;
    QJsonObject m_state;
    QTabWidget *m_tabs;
    QList<std::pair<QString, StateTableModel *>> m_models;
    QList<std::pair<QString, QTableView *>> m_views;
    QLabel *m_chainSizes = nullptr;
    QLabel *m_transactionCaption = nullptr;
    QLabel *m_stopCaption = nullptr;
    QChartView *m_histogram = nullptr;
    QJsonObject m_histogramShown;
    bool m_histogramDrawn = false;
    qint64 m_transaction = 0;
};
