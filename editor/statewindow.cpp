/*
 * Shows the state of a watched run in tabs of tables and keeps the tab in sight up to date. The
 * session's changed signal leads to sessionChanged(), which stores the new state in m_state and
 * calls refresh(); a change of tab calls refresh() as well, so a tab is filled from m_state when
 * it comes into view. Each table is a StateTableModel under a sorting proxy under a view, made by
 * addTable() and found again by name. A row taken from a view must therefore be mapped through the
 * proxy before it is used on the model or the state.
 */
#include "statewindow.h"

#include "chartdata.h"
#include "chartwindow.h"
#include "errorguard.h"
#include "helpkey.h"
#include "modelsession.h"
#include "sessionhelp.h"
#include "sessionview.h"
#include "statetablemodel.h"
#include "statetables.h"
#include "stopdescription.h"

#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The values are tab indexes: refreshTab() switches on them and showTransaction() selects by one.
// Their order must be that of the addTab() calls in the constructor.
enum Tab
{
    Facilities,
    Storages,
    Queues,
    Savevalues,
    Logics,
    Tables,
    Chains,
    Transaction
};

// The table of a tab's page: the page itself, or the first one on it.
QTableView *tableOf(QWidget *page)
{
    if (auto *table = qobject_cast<QTableView *>(page))
        return table;
    // The page with two tables gives savevalues, which was added first, so focus and column
    // fitting follow that one and not matrices.
    return page ? page->findChild<QTableView *>() : nullptr;
}

} // namespace

StateWindow::StateWindow(ModelSession *session, const QString &title, QWidget *parent)
    : QWidget(parent), m_session(session), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("StateWindow"));
    setWindowTitle(QStringLiteral("Состояние модели: ") + title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stopCaption = new QLabel;
    m_stopCaption->setObjectName(QStringLiteral("stopCaption"));
    m_stopCaption->setContentsMargins(6, 4, 6, 2);
    layout->addWidget(m_stopCaption);
    layout->addWidget(m_tabs);

    // Added in the order of the Tab enum. currentChanged is connected only after the last tab, so
    // the first addTab() does not start a refresh in a half-built window.
    m_tabs->addTab(addTable(QStringLiteral("facilities")), QStringLiteral("Устройства"));
    m_tabs->addTab(addTable(QStringLiteral("storages")), QStringLiteral("Памяти"));
    m_tabs->addTab(addTable(QStringLiteral("queues")), QStringLiteral("Очереди"));
    m_tabs->addTab(page({new QLabel(QStringLiteral("Ячейки")), addTable(QStringLiteral("savevalues")),
                         new QLabel(QStringLiteral("Матрицы")), addTable(QStringLiteral("matrices"))}),
                   QStringLiteral("Ячейки"));
    m_tabs->addTab(addTable(QStringLiteral("logics")), QStringLiteral("Ключи"));

    m_histogram = new QChartView;
    m_histogram->setRenderHint(QPainter::Antialiasing);
    m_histogram->setMinimumHeight(260);
    QTableView *tables = addTable(QStringLiteral("tables"));
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(tables);
    split->addWidget(m_histogram);
    split->setStretchFactor(1, 3);
    m_tabs->addTab(split, QStringLiteral("Таблицы"));
    // The view has had this selection model only since addTable() set its model. Another
    // setModel() would replace it, and the histogram would no longer follow the row.
    connect(tables->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded([this] { refreshHistogram(); }));

    m_chainSizes = new QLabel;
    QTableView *chains = addTable(QStringLiteral("chains"));
    connect(chains, &QTableView::doubleClicked, this,
            guarded([this](const QModelIndex &index) { chainDoubleClicked(index); }));
    chains->setToolTip(QStringLiteral("Enter или двойной щелчок показывает транзакт"));
    // Return and the keypad's Enter are different keys. WidgetShortcut limits both to the time
    // when this table has the focus.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *open = new QShortcut(key, chains, nullptr, nullptr, Qt::WidgetShortcut);
        connect(open, &QShortcut::activated, this, guarded([this, chains] {
                    if (chains->currentIndex().isValid()) {
                        chainDoubleClicked(chains->currentIndex());
                        // The jump hides this table, so the keyboard moves to the one now in
                        // sight.
                        focusTable();
                    }
                }));
    }
    m_tabs->addTab(page({m_chainSizes, chains}), QStringLiteral("Цепи"));

    m_transactionCaption = new QLabel;
    auto *active = new QPushButton(QStringLiteral("Активный транзакт"));
    active->setObjectName(QStringLiteral("activeTransaction"));
    connect(active, &QPushButton::clicked, this, guarded([this] { showTransaction(0); }));
    QTableView *transaction = addTable(QStringLiteral("transaction"));
    // The figures stand in their own order.
    transaction->setSortingEnabled(false);
    m_tabs->addTab(page({m_transactionCaption, transaction, active}), QStringLiteral("Транзакт"));

    connect(m_tabs, &QTabWidget::currentChanged, this, guarded([this] { refresh(); }));
    // The tabs by the keyboard wherever it is in the window: a table would keep these keys to itself.
    const std::pair<QKeySequence, int> tabKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    // Shift+Tab arrives as Key_Backtab, which is why that key stands beside SHIFT above.
    for (const auto &[key, by] : tabKeys) {
        auto *shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WindowShortcut);
        // The lambda takes its own copy of the step, since tabKeys is gone once the constructor
        // ends.
        connect(shortcut, &QShortcut::activated, this, guarded([this, by = by] { moveTab(by); }));
    }

    Help::addHelpKey(this, SessionHelp::StateWindow);

    // Without a session the window still opens, with an empty state. The last state is taken at
    // once, as the signal only tells of later changes.
    if (m_session) {
        connect(m_session, &ModelSession::changed, this, guarded([this] { sessionChanged(); }));
        m_state = m_session->lastState();
    }
    resize(720, 420);
    if (m_session)
        m_stopCaption->setText(StopDescription::text(m_session->view(), m_session->isFinished()));
    refresh();
}

StateWindow::~StateWindow() = default;

QTableView *StateWindow::addTable(const QString &name)
{
    // The model and the proxy belong to the window. The view has no parent yet: the tab widget,
    // splitter or page it is put into takes it over.
    auto *model = new StateTableModel(this);
    auto *sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model);
    // Sorts by the values, not the shown text: as text, 10 would come before 9.
    sorted->setSortRole(Qt::UserRole);
    sorted->setDynamicSortFilter(true);
    auto *view = new QTableView;
    view->setObjectName(name);
    view->setModel(sorted);
    view->setSortingEnabled(true);
    // Until a column is chosen, the rows stand in the simulator's order.
    view->sortByColumn(-1, Qt::AscendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_models.append({name, model});
    m_views.append({name, view});
    return view;
}

QWidget *StateWindow::page(const QList<QWidget *> &parts)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    for (QWidget *part : parts)
        column->addWidget(part);
    return box;
}

// An unknown name gives a null pointer, here and in model(). The refresh methods use the result
// directly, so their names must be among those the constructor passes to addTable().
QTableView *StateWindow::view(const QString &name) const
{
    for (const auto &[n, v] : m_views)
        if (n == name)
            return v;
    return nullptr;
}

StateTableModel *StateWindow::model(const QString &name) const
{
    for (const auto &[n, m] : m_models)
        if (n == name)
            return m;
    return nullptr;
}

void StateWindow::sessionChanged()
{
    // m_session is a QPointer and turns null when the session is destroyed; the window then keeps
    // the last state it had.
    if (!m_session)
        return;
    // Set before the states are compared, since the caption depends on the session's view and may
    // change while the state stays the same.
    m_stopCaption->setText(StopDescription::text(m_session->view(), m_session->isFinished()));
    const QJsonObject state = m_session->lastState();
    if (state == m_state)
        return;
    m_state = state;
    refresh();
}

void StateWindow::refresh()
{
    // A table whose rows come and go is reset: the keyboard's place in it is kept.
    QTableView *table = tableOf(m_tabs->currentWidget());
    const QModelIndex place = table ? table->currentIndex() : QModelIndex();
    // Copied before the refresh, because a reset takes the current index away from the view.
    const int row = place.row();
    const int column = place.column();
    refreshTab();
    // Acts only if the refresh lost the place. The row is held to the last one left: row 7 in a
    // table that now has 3 rows becomes row 2.
    if (table && place.isValid() && !table->currentIndex().isValid() && table->model()->rowCount() > 0)
        table->setCurrentIndex(table->model()->index(qMin(row, table->model()->rowCount() - 1), column));
    // Once the new figures are laid out.
    QMetaObject::invokeMethod(this, guarded([this] { fitColumns(); }), Qt::QueuedConnection);
}

void StateWindow::refreshTab()
{
    switch (m_tabs->currentIndex()) {
    case Facilities:
        model(QStringLiteral("facilities"))->setTable(StateTables::facilities(m_state));
        break;
    case Storages:
        model(QStringLiteral("storages"))->setTable(StateTables::storages(m_state));
        break;
    case Queues:
        model(QStringLiteral("queues"))->setTable(StateTables::queues(m_state));
        break;
    case Savevalues:
        model(QStringLiteral("savevalues"))->setTable(StateTables::savevalues(m_state));
        model(QStringLiteral("matrices"))->setTable(StateTables::matrices(m_state));
        break;
    case Logics:
        model(QStringLiteral("logics"))->setTable(StateTables::logicSwitches(m_state));
        break;
    case Tables:
        model(QStringLiteral("tables"))->setTable(StateTables::tables(m_state));
        // Called after setTable(), as it reads the current row. If the table was reset there is
        // none and the first histogram is drawn; refresh() then restores the row, and
        // currentRowChanged draws the right one.
        refreshHistogram();
        break;
    case Chains:
        model(QStringLiteral("chains"))->setTable(StateTables::chains(m_state));
        m_chainSizes->setText(StateTables::chainSizes(m_state));
        break;
    case Transaction:
        refreshTransaction();
        break;
    default:
        break;
    }
}

void StateWindow::fitColumns()
{
    // The widths of the parts are known only once the window is laid out on the screen.
    QTableView *table = tableOf(m_tabs->currentWidget());
    // A hidden window is left alone; showEvent() queues another call once it is shown.
    if (!table || !isVisible())
        return;
    table->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    // The part of the columns that does not fit. With columns of 900, a viewport of 700 and a
    // window of 720, 200 are missing and the window should be 920 wide, or as wide as the screen
    // allows. It is never narrowed here.
    const int missing = table->horizontalHeader()->length() - table->viewport()->width();
    if (missing <= 0)
        return;
    int wanted = width() + missing;
    if (const QScreen *shown = screen())
        wanted = qMin(wanted, shown->availableGeometry().width());
    if (wanted > width())
        resize(wanted, height());
}

void StateWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Queued, so that the layout that follows the show event is done before widths are measured.
    QMetaObject::invokeMethod(this, guarded([this] { fitColumns(); }), Qt::QueuedConnection);
}

void StateWindow::moveTab(int by)
{
    const int count = m_tabs->count();
    // Adding count keeps the sum from going negative, as % would then give a negative index. With
    // 8 tabs, -1 from tab 0 gives 7, and 1 from tab 7 gives 0. The change of tab refreshes the
    // table first, so focusTable() finds its rows.
    m_tabs->setCurrentIndex((m_tabs->currentIndex() + by + count) % count);
    focusTable();
}

// The keyboard goes to the table in sight, on its first row if none was chosen, so that the arrows,
// Enter and Ctrl+C work at once.
void StateWindow::focusTable()
{
    QTableView *table = tableOf(m_tabs->currentWidget());
    if (!table)
        return;
    table->setFocus(Qt::TabFocusReason);
    if (!table->currentIndex().isValid() && table->model()->rowCount() > 0)
        table->setCurrentIndex(table->model()->index(0, 0));
}

void StateWindow::refreshHistogram()
{
    // The table chosen, else the first.
    QTableView *tables = view(QStringLiteral("tables"));
    const QModelIndex current = tables->currentIndex();
    // The view's row counts in sorted order, while the state's list is in the simulator's, so the
    // row is mapped back. The cast holds because addTable() puts a proxy under each view.
    const int row = current.isValid()
                        ? static_cast<QSortFilterProxyModel *>(tables->model())->mapToSource(current).row()
                        : 0;
    // A row past the end, as when there are no tables, gives an empty object.
    const QJsonObject shown = m_state.value(QLatin1String("tables")).toArray().at(row).toObject();
    // Skips the redraw when this table's figures are unchanged. The flag is needed for the first
    // call: an empty object would equal the initial m_histogramShown, and the title saying there
    // are no tables would not appear.
    if (m_histogramDrawn && shown == m_histogramShown)
        return;
    m_histogramDrawn = true;
    m_histogramShown = shown;
    const QList<ResultsFile::Table> histograms = StateTables::histogramTables(m_state);
    QChart *old = m_histogram->chart();
    if (row < histograms.size()) {
        m_histogram->setChart(ChartWindow::histogramChart(ChartData::histogram(histograms.at(row))));
    } else {
        m_histogram->setChart(new QChart);
        m_histogram->chart()->setTitle(QStringLiteral("В модели нет таблиц"));
    }
    // setChart() hands the former chart back to the caller, so it is deleted here, after the view
    // has let go of it.
    delete old;
}

void StateWindow::showTransaction(qint64 number)
{
    m_transaction = number;
    m_tabs->setCurrentIndex(Transaction);
    // Needed when the tab is already in sight, as with the button for the active transaction:
    // currentChanged does not fire then. m_transaction is set first because a change of tab reads
    // it at once.
    refreshTransaction();
}

void StateWindow::refreshTransaction()
{
    QJsonObject shown;
    QString caption;
    // 0 is looked up anew in each state, so the tab follows whichever transaction is active.
    if (m_transaction == 0) {
        shown = m_state.value(QLatin1String("active")).toObject();
        caption = shown.isEmpty() ? QStringLiteral("Активного транзакта нет")
                                  : QStringLiteral("Активный транзакт %1")
                                        .arg(shown.value(QLatin1String("number")).toInteger());
    } else {
        QString chain;
        // An empty result means not found, an empty chain means the active one. m_transaction is
        // kept either way, so the figures come back if the transaction returns to an event chain.
        shown = StateTables::transaction(m_state, m_transaction, &chain);
        if (shown.isEmpty())
            caption =
                QStringLiteral("Транзакт %1 не в цепях событий: его данные не видны").arg(m_transaction);
        else if (chain.isEmpty())
            caption = QStringLiteral("Транзакт %1 (активный)").arg(m_transaction);
        else
            caption = QStringLiteral("Транзакт %1, цепь %2").arg(m_transaction).arg(chain);
    }
    m_transactionCaption->setText(caption);
    model(QStringLiteral("transaction"))->setTable(StateTables::transactionFigures(shown));
}

void StateWindow::chainDoubleClicked(const QModelIndex &index)
{
    const auto *sorted = static_cast<const QSortFilterProxyModel *>(index.model());
    // The index is the proxy's, but transactionAt() counts rows in the model's order, so it is
    // mapped first. Without this, a sorted table would open the wrong transaction.
    const qint64 number = model(QStringLiteral("chains"))->transactionAt(sorted->mapToSource(index).row());
    // 0 means the row has no transaction; passed on, it would show the active one instead.
    if (number > 0)
        showTransaction(number);
}

StateWindow *StateWindow::showFor(QWidget *owner, ModelSession *session, const QString &title)
{
    return SessionView::showFor<StateWindow>(owner, session, title, 1.0 / 3, 1.0 / 3);
}
