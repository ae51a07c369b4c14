// The live views of a watched run with the bundled simulator: the "Состояние модели" window's tables
// against the session's state, a transaction shown from the chains, the "График" window's series
// against the watched values and its files, and F1 in both windows.
#include "apperror.h"
#include "editunit.h"
#include "fakehost.h"
#include "fakeprograms.h"
#include "helprecorder.h"
#include "livechartwindow.h"
#include "modelsession.h"
#include "scripteddialogs.h"
#include "sessioncontrol.h"
#include "sessionhelp.h"
#include "statetablemodel.h"
#include "statewindow.h"
#include "testfiles.h"
#include "testsettings.h"
#include "watchattributes.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Transactions every 5 time units hold BOX for 7, so the queue LINE grows; lines 1..7 are blocks.
const QByteArray model = "         GENERATE  5\r\n"
                         "         QUEUE     LINE\r\n"
                         "         SEIZE     BOX\r\n"
                         "         DEPART    LINE\r\n"
                         "         ADVANCE   7\r\n"
                         "         RELEASE   BOX\r\n"
                         "         TERMINATE 1\r\n"
                         "         START     40\r\n";

const QString abortedQuestion = QStringLiteral("Моделирование прервано.\rСоздать отчёт?");

qint64 totalEntries(const ModelSession::View &view)
{
    qint64 total = 0;
    for (const ModelSession::BlockCount &block : view.blocks)
        total += block.entries;
    return total;
}

// The rows of a view as it shows them (sorted as the user chose), cells joined by "|".
QStringList shownRows(const QTableView *view)
{
    QStringList rows;
    const QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

class TestLiveViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void viewCommandsAreOnlyForASession();
    void stateTablesMatchTheStateAfterSteps();
    void doubleClickShowsTheTransaction();
    void tablesTabDrawsTheHistogramSoFar();
    void chartSeriesEqualsTheWatchedValues();
    void chartRefusesWhatCannotBeWatched();
    void chartKeepsItsAttributesForTheNextRun();
    void chartZoomsAndMovesAlongTime();
    void chartExportsItsFiles();
    void helpKeyOpensEachWindowsTopic();
    void keysMoveThroughTabsAndOpenATransaction();
    void runKeysWorkInTheViews();
    void viewsStayAboveTheMainWindow();
    void stateColumnsFitTheWindow();

private:
    TEditForm *openAndWatch();
    ModelSession *session(TEditForm *editor) { return editor->sessionControl()->session(); }
    // The chart of editor's session, opened by its command.
    LiveChartWindow *openChart(TEditForm *editor)
    {
        editor->sessionControl()->actions().Chart1->trigger();
        return editor->findChild<LiveChartWindow *>();
    }
    void stepTo(TEditForm *editor, qint64 entries);
    void abort(TEditForm *editor);

    std::unique_ptr<TestSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestLiveViews::initTestCase()
{
    const QString gpss = QStringLiteral(ZELVAR_GPSS_BIN);
    for (const char *program : {"/gpsspc.exe", "/gpssrept.exe"})
        QVERIFY2(QFileInfo(gpss + QLatin1String(program)).isExecutable(),
                 qPrintable(gpss + QLatin1String(program) + QStringLiteral(" is missing")));
}

void TestLiveViews::init()
{
    m_settings = std::make_unique<TestSettings>();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString gpss = m_root->filePath(QStringLiteral("gpss"));
    QVERIFY(QDir().mkpath(gpss));
    const QString missing = FakePrograms::installGpssPrograms(QStringLiteral(ZELVAR_GPSS_BIN), gpss);
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" could not be copied")));
    writeBytes(m_root->filePath(QStringLiteral("m.gps")), model);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_host = std::make_unique<FakeHost>();
    m_host->gpss = gpss;
}

void TestLiveViews::cleanup()
{
    m_host.reset();
    m_dialogs.reset();
}

TEditForm *TestLiveViews::openAndWatch()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    editor->sessionControl()->actions().Watch1->trigger();
    return editor;
}

void TestLiveViews::stepTo(TEditForm *editor, qint64 entries)
{
    QTRY_VERIFY2_WITH_TIMEOUT(session(editor) && session(editor)->view().paused, "the session did not stop",
                              20000);
    const qint64 now = totalEntries(session(editor)->view());
    if (entries > now)
        session(editor)->step(entries - now);
    QTRY_VERIFY2_WITH_TIMEOUT(
        session(editor)->view().paused && totalEntries(session(editor)->view()) == entries &&
            session(editor)->lastState().value(QLatin1String("entries")).toInteger() == entries,
        qPrintable(QStringLiteral("no stop after %1 entries").arg(entries)), 20000);
}

void TestLiveViews::abort(TEditForm *editor)
{
    m_dialogs->message(abortedQuestion, QMessageBox::No);
    editor->sessionControl()->actions().Abort1->trigger();
    QTRY_VERIFY2_WITH_TIMEOUT(!editor->sessionControl()->isActive() && m_dialogs->allAnswered(),
                              "the session did not end", 20000);
    VERIFY_DIALOGS(*m_dialogs);
}

void TestLiveViews::viewCommandsAreOnlyForASession()
{
    TEditForm *editor = m_host->create();
    editor->LoadFile(m_root->filePath(QStringLiteral("m.gps")));
    const SessionControl::Actions &a = editor->sessionControl()->actions();
    QCOMPARE(a.ModelState1->text().remove(u'&'), QStringLiteral("Состояние модели"));
    QCOMPARE(a.Chart1->text().remove(u'&'), QStringLiteral("График"));
    QVERIFY(!a.ModelState1->isEnabled());
    QVERIFY(!a.Chart1->isEnabled());
    editor->sessionControl()->actions().Watch1->trigger();
    QTRY_VERIFY(a.ModelState1->isEnabled() && a.Chart1->isEnabled());
    // One window of each per session: asked again, the same one comes back.
    a.ModelState1->trigger();
    a.ModelState1->trigger();
    a.Chart1->trigger();
    a.Chart1->trigger();
    QCOMPARE(editor->findChildren<StateWindow *>().size(), 1);
    QCOMPARE(editor->findChildren<LiveChartWindow *>().size(), 1);
    abort(editor);
    QVERIFY(!a.ModelState1->isEnabled());
    // The windows stay with the last state after the end.
    QCOMPARE(editor->findChildren<StateWindow *>().size(), 1);
}

void TestLiveViews::stateTablesMatchTheStateAfterSteps()
{
    TEditForm *editor = openAndWatch();
    // GENERATE, QUEUE, SEIZE, DEPART, ADVANCE of the first transaction, and the second one's GENERATE
    // and QUEUE at 10: it waits for BOX, which the first holds until 12.
    stepTo(editor, 7);
    editor->sessionControl()->actions().ModelState1->trigger();
    auto *window = editor->findChild<StateWindow *>();
    QVERIFY(window);
    QCOMPARE(window->tabs()->tabText(0), QStringLiteral("Устройства"));
    QStringList tabs;
    for (int i = 0; i < window->tabs()->count(); ++i)
        tabs << window->tabs()->tabText(i);
    QCOMPARE(tabs, (QStringList{"Устройства", "Памяти", "Очереди", "Ячейки", "Ключи", "Таблицы", "Цепи",
                                "Транзакт"}));

    // The facility's figures as the state gives them: the first transaction holds BOX.
    auto facilityRow = [&] {
        const QJsonObject box =
            session(editor)->lastState().value(QLatin1String("facilities")).toArray().at(0).toObject();
        auto figure = [&](const char *member) {
            return QString::number(box.value(QLatin1String(member)).toDouble(), 'f', 3);
        };
        return QStringLiteral("%1|%2|%3|%4|да|%5|0|0|%6")
            .arg(box.value(QLatin1String("name")).toString())
            .arg(box.value(QLatin1String("entries")).toInteger())
            .arg(figure("utilization"), figure("averageTime"))
            .arg(box.value(QLatin1String("owner")).toInteger())
            .arg(box.value(QLatin1String("delay")).toArray().size());
    };
    QCOMPARE(shownRows(window->view(QStringLiteral("facilities"))), QStringList{facilityRow()});
    QVERIFY2(facilityRow().startsWith(QStringLiteral("BOX|1|")) &&
                 facilityRow().contains(QStringLiteral("|да|1|")),
             qPrintable(facilityRow()));
    window->tabs()->setCurrentIndex(2);
    QCOMPARE(shownRows(window->view(QStringLiteral("queues"))).value(0).section(u'|', 0, 3),
             QStringLiteral("LINE|1|1|2"));

    // The chains as the state lists them: the second transaction is moving, the first is on the
    // future chain until 12 and the third arrives at 15.
    auto chainMembers = [&] {
        QStringList members;
        const QJsonObject state = session(editor)->lastState();
        for (const auto &[member, chain] :
             {std::pair{"current", "текущих событий"}, std::pair{"future", "будущих событий"}})
            for (const QJsonValue &t :
                 state.value(QLatin1String(member)).toObject().value(QLatin1String("transactions")).toArray())
                members << QStringLiteral("%1|%2")
                               .arg(QString::fromUtf8(chain))
                               .arg(t.toObject().value(QLatin1String("number")).toInteger());
        return members;
    };
    auto shownMembers = [&] {
        QStringList members;
        for (const QString &row : shownRows(window->view(QStringLiteral("chains"))))
            members << row.section(u'|', 0, 1);
        return members;
    };
    window->tabs()->setCurrentIndex(6);
    QCOMPARE(shownMembers(), (QStringList{"текущих событий|2", "будущих событий|1", "будущих событий|3"}));
    QCOMPARE(shownMembers(), chainMembers());

    // The next steps move the tables with them: at 12 the first transaction leaves BOX and the
    // second takes it.
    stepTo(editor, 10);
    QTRY_COMPARE(shownMembers(), chainMembers());
    QVERIFY2(!shownMembers().contains(QStringLiteral("будущих событий|1")),
             qPrintable(shownMembers().join(' ')));
    window->tabs()->setCurrentIndex(0);
    QCOMPARE(shownRows(window->view(QStringLiteral("facilities"))), QStringList{facilityRow()});
    QVERIFY2(facilityRow().startsWith(QStringLiteral("BOX|2|")) &&
                 facilityRow().contains(QStringLiteral("|да|2|")),
             qPrintable(facilityRow()));

    // A sort by a column of numbers sorts them as numbers.
    window->tabs()->setCurrentIndex(6);
    QTableView *view = window->view(QStringLiteral("chains"));
    view->sortByColumn(1, Qt::DescendingOrder);
    QStringList numbers;
    for (const QString &row : shownRows(view))
        numbers << row.section(u'|', 1, 1);
    QStringList sorted = numbers;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    QCOMPARE(numbers, sorted);
    abort(editor);
}

void TestLiveViews::doubleClickShowsTheTransaction()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 7);
    editor->sessionControl()->actions().ModelState1->trigger();
    auto *window = editor->findChild<StateWindow *>();
    QVERIFY(window);
    window->tabs()->setCurrentIndex(6);
    QTableView *chains = window->view(QStringLiteral("chains"));
    // Transaction 1, on the future chain: its figures from the state.
    int row = -1;
    for (int r = 0; r < chains->model()->rowCount(); ++r)
        if (chains->model()->index(r, 1).data().toString() == QLatin1String("1"))
            row = r;
    QVERIFY(row >= 0);
    const QModelIndex cell = chains->model()->index(row, 0);
    chains->scrollTo(cell);
    const QPoint at = chains->visualRect(cell).center();
    QTest::mouseClick(chains->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(chains->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(window->tabs()->currentIndex(), 7);
    QCOMPARE(window->transactionCaption()->text(), QStringLiteral("Транзакт 1, цепь будущих событий"));
    const QStringList figures = shownRows(window->view(QStringLiteral("transaction")));
    QVERIFY2(figures.contains(QStringLiteral("Номер|1")), qPrintable(figures.join('\n')));
    QVERIFY2(figures.contains(QStringLiteral("Блок|5")), qPrintable(figures.join('\n')));
    QVERIFY2(figures.contains(QStringLiteral("Время метки|5.000")), qPrintable(figures.join('\n')));
    QVERIFY2(figures.contains(QStringLiteral("Время выхода|12.000")), qPrintable(figures.join('\n')));
    // Back to the active one.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("activeTransaction")), Qt::LeftButton);
    QVERIFY2(window->transactionCaption()->text().startsWith(QStringLiteral("Активн")),
             qPrintable(window->transactionCaption()->text()));
    abort(editor);
}

void TestLiveViews::tablesTabDrawsTheHistogramSoFar()
{
    QFile file(m_root->filePath(QStringLiteral("t.gps")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("TIMES    TABLE     M1,5,5,4\r\n"
               "         GENERATE  5\r\n"
               "         ADVANCE   7\r\n"
               "         TABULATE  TIMES\r\n"
               "         TERMINATE 1\r\n"
               "         START     20\r\n");
    file.close();
    TEditForm *editor = m_host->create();
    editor->LoadFile(file.fileName());
    editor->sessionControl()->actions().Watch1->trigger();
    stepTo(editor, 20);
    editor->sessionControl()->actions().ModelState1->trigger();
    auto *window = editor->findChild<StateWindow *>();
    QVERIFY(window);
    window->tabs()->setCurrentIndex(5);
    const QJsonObject times =
        session(editor)->lastState().value(QLatin1String("tables")).toArray().at(0).toObject();
    const qint64 entries = times.value(QLatin1String("entries")).toInteger();
    QVERIFY2(entries > 0, "no transaction tabulated yet");
    QCOMPARE(shownRows(window->view(QStringLiteral("tables"))),
             QStringList{
                 QStringLiteral("TIMES|%1|%2|%3")
                     .arg(QString::number(times.value(QLatin1String("mean")).toDouble(), 'f', 3),
                          QString::number(times.value(QLatin1String("standardDeviation")).toDouble(), 'f', 3))
                     .arg(entries)});
    // The histogram of the table so far: its frequencies are the state's.
    QChart *histogram = window->histogram()->chart();
    QVERIFY(histogram->title().contains(QStringLiteral("Таблица TIMES")));
    qreal drawn = 0;
    for (QAbstractSeries *series : histogram->series())
        if (auto *bars = qobject_cast<QBarSeries *>(series))
            for (QBarSet *set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    drawn += set->at(i);
    QCOMPARE(qint64(drawn), entries);
    abort(editor);
}

void TestLiveViews::chartSeriesEqualsTheWatchedValues()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 0);
    auto *chart = openChart(editor);
    QVERIFY(chart);
    // Typed in lower case, and picked from what the model offers.
    chart->addAttribute(QStringLiteral("q$line"));
    QTRY_COMPARE(chart->attributes(), QStringList{"Q$LINE"});
    QTRY_VERIFY(chart->attributeBox()->findText(QStringLiteral("F$BOX")) >= 0);
    chart->attributeBox()->setCurrentIndex(chart->attributeBox()->findText(QStringLiteral("F$BOX")));
    QTest::mouseClick(chart->findChild<QPushButton *>(QStringLiteral("add")), Qt::LeftButton);
    QTRY_COMPARE(chart->attributes(), (QStringList{"Q$LINE", "F$BOX"}));
    // Each line in the colour that is its own.
    for (QAbstractSeries *series : chart->chartView()->chart()->series()) {
        auto *line = qobject_cast<QLineSeries *>(series);
        QVERIFY(line);
        QCOMPARE(line->color(), chart->colour(line->name()));
    }
    QVERIFY(chart->colour(QStringLiteral("Q$LINE")) != chart->colour(QStringLiteral("F$BOX")));
    stepTo(editor, 120);
    for (const QString &attribute : chart->attributes()) {
        QTRY_VERIFY2(!session(editor)->series(attribute).isEmpty(), qPrintable(attribute));
        QTRY_COMPARE(chart->points(attribute), session(editor)->series(attribute));
    }
    // The queue grew: arrivals every 5, service 7.
    double longest = 0;
    for (const QPointF &p : chart->points(QStringLiteral("Q$LINE")))
        longest = std::max(longest, p.y());
    QVERIFY2(longest >= 2, qPrintable(QString::number(longest)));
    // Taken away, a series is drawn no more.
    chart->removeAttribute(QStringLiteral("F$BOX"));
    QCOMPARE(chart->attributes(), QStringList{"Q$LINE"});
    QCOMPARE(chart->chartView()->chart()->series().size(), 1);
    abort(editor);
}

void TestLiveViews::chartRefusesWhatCannotBeWatched()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 0);
    auto *chart = openChart(editor);
    QVERIFY(chart);
    QLineEdit *field = chart->attributeBox()->lineEdit();
    auto add = [&](const QString &typed) {
        chart->attributeBox()->setEditText(typed);
        QTest::mouseClick(chart->findChild<QPushButton *>(QStringLiteral("add")), Qt::LeftButton);
    };
    // Typed and added with the button: the reason is said, nothing is drawn, and the text is selected
    // so that the next one typed replaces it.
    m_dialogs->message(QStringLiteral("«P1» — атрибут активного транзакта: на графике его не показать."));
    add(QStringLiteral("P1"));
    VERIFY_DIALOGS(*m_dialogs);
    QVERIFY(chart->attributes().isEmpty());
    QVERIFY(chart->chartView()->chart()->series().isEmpty());
    QCOMPARE(field->selectedText(), QStringLiteral("P1"));

    // Entities the model does not have: the simulator refuses them, and they are neither listed nor
    // drawn (so "Убрать" has nothing of theirs to take away).
    for (const QString &missing : {QStringLiteral("Q$NOPE"), QStringLiteral("Q9"), QStringLiteral("S1")}) {
        m_dialogs->message(
            QStringLiteral("Атрибут не добавлен: '%1': такого объекта в модели нет.").arg(missing));
        add(missing.toLower());
        QTRY_VERIFY2_WITH_TIMEOUT(m_dialogs->allAnswered(),
                                  qPrintable(missing + QStringLiteral(" was not refused")), 20000);
        VERIFY_DIALOGS(*m_dialogs);
        QVERIFY(chart->attributes().isEmpty());
        QVERIFY(chart->waiting().isEmpty());
        QVERIFY(chart->chartView()->chart()->series().isEmpty());
        QCOMPARE(chart->findChild<QListWidget *>(QStringLiteral("watched"))->count(), 0);
        QCOMPARE(field->selectedText(), missing.toLower());
    }
    // What the model has is still taken after the refusals.
    add(QStringLiteral("Q$LINE"));
    QTRY_COMPARE(chart->attributes(), QStringList{"Q$LINE"});
    QCOMPARE(chart->chartView()->chart()->series().size(), 1);
    QCOMPARE(field->text(), QString());
    abort(editor);
}

void TestLiveViews::chartKeepsItsAttributesForTheNextRun()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 0);
    auto *chart = openChart(editor);
    QVERIFY(chart);
    chart->addAttribute(QStringLiteral("F$BOX"));
    chart->addAttribute(QStringLiteral("Q$LINE"));
    QTRY_COMPARE(chart->attributes(), (QStringList{"F$BOX", "Q$LINE"}));
    const QColor box = chart->colour(QStringLiteral("F$BOX"));
    const QColor line = chart->colour(QStringLiteral("Q$LINE"));
    const QPointer<LiveChartWindow> first = chart;
    abort(editor);

    // The next run of the same model: its chart draws them again, in their colours.
    editor->sessionControl()->actions().Watch1->trigger();
    stepTo(editor, 0);
    auto *next = openChart(editor);
    QVERIFY(next && !first);
    QTRY_COMPARE(next->attributes(), (QStringList{"F$BOX", "Q$LINE"}));
    QCOMPARE(next->colour(QStringLiteral("F$BOX")), box);
    QCOMPARE(next->colour(QStringLiteral("Q$LINE")), line);
    stepTo(editor, 60);
    QTRY_VERIFY(!next->points(QStringLiteral("Q$LINE")).isEmpty());
    // Taken away, it is not drawn in the run after.
    next->removeAttribute(QStringLiteral("F$BOX"));
    abort(editor);
    editor->sessionControl()->actions().Watch1->trigger();
    stepTo(editor, 0);
    auto *third = openChart(editor);
    QVERIFY(third);
    QTRY_COMPARE(third->attributes(), QStringList{"Q$LINE"});
    abort(editor);
}

void TestLiveViews::chartZoomsAndMovesAlongTime()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 0);
    auto *chart = openChart(editor);
    QVERIFY(chart);
    chart->addAttribute(QStringLiteral("C1"));
    QTRY_COMPARE(chart->attributes(), QStringList{"C1"});
    stepTo(editor, 200);
    QTRY_VERIFY(chart->points(QStringLiteral("C1")) == session(editor)->series(QStringLiteral("C1")));
    auto *time = qobject_cast<QValueAxis *>(chart->chartView()->chart()->axes(Qt::Horizontal).constFirst());
    QVERIFY(time);
    const double wholeLow = time->min();
    const double wholeHigh = time->max();
    QVERIFY(!chart->wholeRunButton()->isEnabled());
    QWidget *viewport = chart->chartView()->viewport();
    const QRectF plot = chart->chartView()->chart()->plotArea();
    const QPointF middle = plot.center();

    // Two notches of the wheel away from the user: a narrower stretch around the pointer.
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QVERIFY(!chart->timeSpan().isWhole());
    QCOMPARE(time->min(), chart->timeSpan().low());
    QCOMPARE(time->max(), chart->timeSpan().high());
    QVERIFY2(time->max() - time->min() < 0.7 * (wholeHigh - wholeLow),
             qPrintable(QStringLiteral("%1..%2").arg(time->min()).arg(time->max())));
    QVERIFY(chart->wholeRunButton()->isEnabled());
    // The line drawn is the part shown (with a point either side), not the whole run.
    const QList<QPointF> drawn = chart->points(QStringLiteral("C1"));
    QVERIFY(!drawn.isEmpty() && drawn.size() < session(editor)->series(QStringLiteral("C1")).size());

    // Dragged to the right: earlier times come into view.
    const double before = time->min();
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    mouse(QEvent::MouseMove, middle + QPointF(plot.width() / 10, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, middle + QPointF(plot.width() / 10, 0), Qt::NoButton);
    QVERIFY2(time->min() < before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(time->min())));

    // "Весь прогон" shows the whole run again.
    QCOMPARE(chart->wholeRunButton()->text(), QStringLiteral("Весь прогон"));
    QTest::mouseClick(chart->wholeRunButton(), Qt::LeftButton);
    QVERIFY(chart->timeSpan().isWhole());
    QCOMPARE(time->min(), wholeLow);
    QCOMPARE(time->max(), wholeHigh);
    QVERIFY(!chart->wholeRunButton()->isEnabled());
    // And so does Home on the chart, after a zoom with the keyboard.
    QTest::keyClick(chart->chartView(), Qt::Key_Plus);
    QVERIFY(!chart->timeSpan().isWhole());
    QTest::keyClick(chart->chartView(), Qt::Key_Home);
    QVERIFY(chart->timeSpan().isWhole());
    abort(editor);
}

void TestLiveViews::chartExportsItsFiles()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 0);
    auto *chart = openChart(editor);
    QVERIFY(chart);
    chart->addAttribute(QStringLiteral("Q$LINE"));
    chart->addAttribute(QStringLiteral("C1"));
    stepTo(editor, 60);
    QTRY_VERIFY(!chart->points(QStringLiteral("Q$LINE")).isEmpty() &&
                chart->points(QStringLiteral("Q$LINE")) == session(editor)->series(QStringLiteral("Q$LINE")));

    const QString csv = m_root->filePath(QStringLiteral("chart.csv"));
    const QString png = m_root->filePath(QStringLiteral("chart.png"));
    const QString svg = m_root->filePath(QStringLiteral("chart.svg"));
    m_dialogs->saveFile(csv).saveFile(png).saveFile(svg);
    for (const char *format : {"csv", "png", "svg"})
        QTest::mouseClick(chart->findChild<QPushButton *>(QLatin1String(format)), Qt::LeftButton);
    VERIFY_DIALOGS(*m_dialogs);
    QCOMPARE(m_dialogs->seen().at(0).request.filter, QStringLiteral("Таблица CSV (*.csv)"));

    // The CSV file: its header, then every point of each series, line by line.
    QFile csvFile(csv);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(csvFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("Атрибут,Время,Значение"));
    QStringList expected;
    for (const QString &attribute : {QStringLiteral("Q$LINE"), QStringLiteral("C1")})
        for (const QPointF &p : chart->points(attribute))
            expected << QStringLiteral("%1,%2,%3").arg(attribute).arg(p.x()).arg(p.y());
    QCOMPARE(lines.mid(1), expected);
    // The clock's series is the clock.
    for (const QPointF &p : chart->points(QStringLiteral("C1")))
        QCOMPARE(p.y(), p.x());

    QFile pngFile(png);
    QVERIFY(pngFile.open(QIODevice::ReadOnly));
    QVERIFY(pngFile.read(8) == QByteArray("\x89PNG\r\n\x1a\n"));
    // Wide enough to read, naming the model; offered in the model's own folder.
    const QImage picture(png);
    QVERIFY2(picture.width() >= 1200, qPrintable(QString::number(picture.width())));
    QCOMPARE(picture.text(QStringLiteral("Title")), QStringLiteral("Модель: m.gps"));
    for (const ScriptedDialogs::Seen &seen : m_dialogs->seen())
        QCOMPARE(seen.request.directory, QFileInfo(m_root->path()).absoluteFilePath());
    QFile svgFile(svg);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    QVERIFY(svgFile.readAll().contains("<svg"));

    // A file that can't be written: said, and nothing is left behind.
    const QString nowhere = m_root->filePath(QStringLiteral("no such folder/chart.csv"));
    m_dialogs->saveFile(nowhere);
    m_dialogs->message(QStringLiteral("Не удаётся записать файл %1.").arg(nowhere));
    QTest::mouseClick(chart->findChild<QPushButton *>(QStringLiteral("csv")), Qt::LeftButton);
    VERIFY_DIALOGS(*m_dialogs);
    QVERIFY(!QFileInfo::exists(nowhere));
    // Cancelled: nothing written.
    m_dialogs->saveFile(QString());
    QVERIFY(QFile::remove(csv));
    QTest::mouseClick(chart->findChild<QPushButton *>(QStringLiteral("csv")), Qt::LeftButton);
    VERIFY_DIALOGS(*m_dialogs);
    QVERIFY(!QFileInfo::exists(csv));
    abort(editor);
}

void TestLiveViews::helpKeyOpensEachWindowsTopic()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 0);
    editor->sessionControl()->actions().ModelState1->trigger();
    editor->sessionControl()->actions().Chart1->trigger();
    auto *state = editor->findChild<StateWindow *>();
    auto *chart = editor->findChild<LiveChartWindow *>();
    QVERIFY(state && chart);
    HelpRecorder help;
    // F1 where the keyboard is in each window: a table, the attribute box. The offscreen platform
    // leaves the main window active, where the user's click would have brought the other one.
    QApplication::setActiveWindow(state);
    state->view(QStringLiteral("facilities"))->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), state->view(QStringLiteral("facilities")));
    QTest::keyClick(state->view(QStringLiteral("facilities")), Qt::Key_F1);
    QApplication::setActiveWindow(chart);
    chart->attributeBox()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), chart->attributeBox());
    QTest::keyClick(chart->attributeBox()->lineEdit(), Qt::Key_F1);
    QCOMPARE(help.sent, (QStringList{QStringLiteral("1 %1").arg(SessionHelp::StateWindow),
                                     QStringLiteral("1 %1").arg(SessionHelp::Chart)}));
    abort(editor);
}

void TestLiveViews::keysMoveThroughTabsAndOpenATransaction()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 7);
    editor->sessionControl()->actions().ModelState1->trigger();
    auto *window = editor->findChild<StateWindow *>();
    QVERIFY(window);
    QApplication::setActiveWindow(window);
    window->view(QStringLiteral("facilities"))->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window->view(QStringLiteral("facilities")));
    // Each key from where the last one left the keyboard: in the table of the tab it showed.
    const struct
    {
        QKeySequence key;
        int tab;
        const char *table;
    } presses[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1, "storages"},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 2, "queues"},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), 1, "storages"},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), 0, "facilities"},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), 7, "transaction"},
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 0, "facilities"},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), 7, "transaction"},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), 6, "chains"},
    };
    for (const auto &press : presses) {
        QTest::keySequence(QApplication::focusWidget(), press.key);
        QCOMPARE(window->tabs()->currentIndex(), press.tab);
        QCOMPARE(QApplication::focusWidget(), window->view(QLatin1String(press.table)));
    }
    // The chains: current 2, future 1 and 3. Down to transaction 1, and Enter shows it.
    QTableView *chains = window->view(QStringLiteral("chains"));
    QCOMPARE(chains->currentIndex().row(), 0);
    QTest::keyClick(chains, Qt::Key_Down);
    QCOMPARE(chains->model()->index(chains->currentIndex().row(), 1).data().toString(), QStringLiteral("1"));
    QTest::keyClick(chains, Qt::Key_Return);
    QCOMPARE(window->tabs()->currentIndex(), 7);
    QCOMPARE(window->transactionCaption()->text(), QStringLiteral("Транзакт 1, цепь будущих событий"));
    QCOMPARE(QApplication::focusWidget(), window->view(QStringLiteral("transaction")));
    // The keypad's Enter too.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    QTest::keyClick(chains, Qt::Key_Up);
    QTest::keyClick(chains, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(window->transactionCaption()->text(), QStringLiteral("Транзакт 2, цепь текущих событий"));
    abort(editor);
}

void TestLiveViews::runKeysWorkInTheViews()
{
    // Long enough for a Pause to find it running.
    QFile file(m_root->filePath(QStringLiteral("long.gps")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(model).replace("START     40", "START     100000000"));
    file.close();
    TEditForm *editor = m_host->create();
    editor->LoadFile(file.fileName());
    editor->ShowLine(3);
    editor->sessionControl()->actions().Watch1->trigger();
    stepTo(editor, 0);
    editor->sessionControl()->actions().ModelState1->trigger();
    editor->sessionControl()->actions().Chart1->trigger();
    auto *state = editor->findChild<StateWindow *>();
    auto *chart = editor->findChild<LiveChartWindow *>();
    QVERIFY(state && chart);
    // Where the keyboard is in each: a table, the attribute box.
    QWidget *const keyboard[] = {state->view(QStringLiteral("facilities")), chart->attributeBox()};
    QWidget *const typedInto[] = {state->view(QStringLiteral("facilities")),
                                  chart->attributeBox()->lineEdit()};
    auto press = [&](int window, Qt::Key key) {
        // Activations the offscreen platform still has on its way would take the window back.
        QApplication::setActiveWindow(keyboard[window]->window());
        QTest::qWait(50);
        QApplication::setActiveWindow(keyboard[window]->window());
        QCOMPARE(QApplication::activeWindow(), keyboard[window]->window());
        keyboard[window]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), keyboard[window]);
        QTest::keyClick(typedInto[window], key);
    };
    press(0, Qt::Key_F8);
    stepTo(editor, 1);
    press(1, Qt::Key_F8);
    stepTo(editor, 2);
    // F5 sets a stop point on the model's caret line, F9 runs to it.
    press(1, Qt::Key_F5);
    QCOMPARE(editor->sessionControl()->stopPointLines(), QList<int>{3});
    press(0, Qt::Key_F9);
    QTRY_VERIFY_WITH_TIMEOUT(session(editor)->view().paused && session(editor)->view().stopReason == "stop" &&
                                 session(editor)->view().activeLine == 3,
                             20000);
    press(0, Qt::Key_F5);
    QCOMPARE(editor->sessionControl()->stopPointLines(), QList<int>{});
    press(1, Qt::Key_F9);
    QTRY_VERIFY_WITH_TIMEOUT(!session(editor)->view().paused, 20000);
    press(1, Qt::Key_Pause);
    QTRY_VERIFY_WITH_TIMEOUT(session(editor)->view().paused && session(editor)->view().stopReason == "pause",
                             20000);
    // The state window's header says so.
    QTRY_VERIFY2(state->stopCaption()->text().startsWith(QStringLiteral("Остановлено: пауза, строка ")),
                 qPrintable(state->stopCaption()->text()));
    abort(editor);
}

void TestLiveViews::viewsStayAboveTheMainWindow()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 0);
    editor->sessionControl()->actions().ModelState1->trigger();
    editor->sessionControl()->actions().Chart1->trigger();
    // Dialogs of the main window to the window manager, which keeps them above it; a plain window
    // (Qt::Window) would be a stranger to it.
    const QList<QWidget *> views = {editor->findChild<StateWindow *>(),
                                    editor->findChild<LiveChartWindow *>()};
    for (QWidget *view : views) {
        QVERIFY(view && view->isVisible());
        QCOMPARE(view->windowType(), Qt::Dialog);
        QVERIFY(view->windowHandle());
        QCOMPARE(view->windowHandle()->transientParent(), editor->window()->windowHandle());
        QVERIFY(!view->isModal());
    }
    abort(editor);
}

void TestLiveViews::stateColumnsFitTheWindow()
{
    TEditForm *editor = openAndWatch();
    stepTo(editor, 7);
    editor->sessionControl()->actions().ModelState1->trigger();
    auto *window = editor->findChild<StateWindow *>();
    QVERIFY(window);
    // Every table whole in its tab, headings included: no scrolling sideways where the screen has room.
    for (int tab = 0; tab < window->tabs()->count(); ++tab) {
        window->tabs()->setCurrentIndex(tab);
        QWidget *page = window->tabs()->currentWidget();
        auto *table = qobject_cast<QTableView *>(page) ? qobject_cast<QTableView *>(page)
                                                       : page->findChild<QTableView *>();
        QVERIFY(table);
        // They fit, or the window is as wide as the screen lets it be.
        const int screenWidth = window->screen()->availableGeometry().width();
        QTRY_VERIFY2(table->horizontalHeader()->length() <= table->viewport()->width() ||
                         window->width() >= screenWidth,
                     qPrintable(QStringLiteral("%1: columns %2 wide in %3, the window %4 of %5")
                                    .arg(window->tabs()->tabText(tab))
                                    .arg(table->horizontalHeader()->length())
                                    .arg(table->viewport()->width())
                                    .arg(window->width())
                                    .arg(screenWidth)));
    }
    QVERIFY(window->width() <= window->screen()->availableGeometry().width());
    abort(editor);
}

QTEST_MAIN(TestLiveViews)
#include "tst_liveviews.moc"
