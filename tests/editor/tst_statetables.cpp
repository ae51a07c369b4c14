// The state window's tables from a state as the simulator writes it: columns, rows, empty cells where a
// value does not apply, the transactions of the chains, and the histograms for the charts.
#include "statetables.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// A state shaped as gpsspc.exe --session writes it, cut to what the tables read.
const char *const kState = R"({"event":"state","clock":45,
 "facilities":[{"name":"BOX","entries":3,"utilization":0.644444,"averageTime":9.666667,"available":true,
                "owner":10,"delay":[14],"pending":[],"interrupted":[]},
               {"name":"2","entries":0,"utilization":0.0,"averageTime":0.0,"available":false,
                "owner":null,"delay":[],"pending":[3,4],"interrupted":[5]}],
 "storages":[{"name":"POOL","capacity":2,"remaining":0,"min":0,"max":2,"entries":2,"available":true,
              "averageContents":1.333333,"utilization":0.666667,"delay":[10]}],
 "queues":[{"name":"LINE","max":1,"contents":1,"entries":4,"zeroEntries":3,"averageContents":0.111111,
            "averageTime":1.25,"averageNonzeroTime":5.0}],
 "tables":[{"name":"TIMES","mean":12.5,"standardDeviation":2.5,"entries":4,
            "ranges":[{"low":null,"high":5,"frequency":0},{"low":5,"high":10,"frequency":1},
                      {"low":10,"high":15,"frequency":2},{"low":15,"high":null,"frequency":1}]}],
 "savevalues":[{"name":"COUNT","value":2},{"name":"RATE","value":0.25}],
 "logics":[{"name":"FLAG","set":true},{"name":"DOOR","set":false}],
 "userChains":[{"name":"WAIT","contents":2,"averageContents":1.022222,"entries":2,"max":2,"averageTime":23.0,
                "members":[1,6]}],
 "matrices":[{"name":"MAT","rows":2,"columns":3,"cells":[[1,2,5],[2,3,-1.5]]}],
 "active":{"number":10,"priority":2,"mark":30,"assembly":10,"block":4,"line":7,"next":5,"nextLine":8,
           "parameters":{"12":3,"2":7.5}},
 "current":{"size":2,"transactions":[
   {"number":10,"priority":2,"mark":30,"assembly":10,"block":4,"line":7,"next":5,"nextLine":8,
    "parameters":{"12":3,"2":7.5}},
   {"number":14,"priority":0,"mark":40,"assembly":14,"block":2,"line":5,"next":3,"nextLine":6,"parameters":{}}]},
 "future":{"size":1500,"transactions":[
   {"number":21,"priority":0,"time":48,"mark":0,"assembly":21,"block":null,"line":null,"next":16,"nextLine":19,
    "parameters":{"1":1}}]}})";

// The literal is parsed anew on each call, so a test can't change what the next one reads. A slip
// in the JSON would not stop here: the parser returns a null document, object() an empty object,
// and the tests would then fail on absent rows.
QJsonObject state()
{
    return QJsonDocument::fromJson(kState).object();
}

// The rows as shown, cells joined by "|".
QStringList shown(const StateTables::Table &table)
{
    // The comparison goes through StateTables::display, so it covers the rounding and the words as
    // well as the values. It can't tell a number from its text; cellsKeepTheirKinds looks at that.
    QStringList rows;
    for (const QVariantList &row : table.rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells << StateTables::display(cell);
        // A cell shown as empty text still leaves its bars, so "нет||2" is three cells with a
        // blank middle one. Two rows differ if a blank stands in the wrong column.
        rows << cells.join(u'|');
    }
    return rows;
}

using TableOf = StateTables::Table (*)(const QJsonObject &);

} // namespace

// This lets a function pointer be a column of test data, so one test body can run all the table
// builders. The macro specializes a Qt template and has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(TableOf)

class TestStateTables : public QObject
{
    Q_OBJECT

private slots:
    void tablesOfTheState_data()
    {
        QTest::addColumn<TableOf>("make");
        QTest::addColumn<QString>("firstColumn");
        QTest::addColumn<QStringList>("rows");
        // The last three cells are the lengths of pending, interrupted and delay, in that order.
        // BOX has one transaction in delay, hence 0|0|1; facility 2 has two pending and one
        // interrupted, hence 2|1|0. Its null owner gives a blank cell, not 0.
        QTest::newRow("facilities") << TableOf(&StateTables::facilities) << "Устройство"
                                    << QStringList{"BOX|3|0.644|9.667|да|10|0|0|1",
                                                   "2|0|0.000|0.000|нет||2|1|0"};
        // The last cell is again the length of the delay list, here 1, while the cells before it
        // are copied or rounded: 1.333333 is shown as 1.333.
        QTest::newRow("storages") << TableOf(&StateTables::storages) << "Память"
                                  << QStringList{"POOL|2|0|0|2|2|да|1.333|0.667|1"};
        QTest::newRow("queues") << TableOf(&StateTables::queues) << "Очередь"
                                << QStringList{"LINE|1|1|4|3|0.111|1.250|5.000"};
        // A savevalue is shown by its own value: 2 stays whole and 0.25 becomes 0.250. Clock
        // figures differ: the mark 30 of the chains table is written 30.000 although it is whole.
        QTest::newRow("savevalues whole and real")
            << TableOf(&StateTables::savevalues) << "Ячейка" << QStringList{"COUNT|2", "RATE|0.250"};
        // Each entry of "cells" is a triple of row, column and value, so [2,3,-1.5] becomes
        // MAT|2|3|-1.500. The 2 by 3 matrix gives two rows, not six.
        QTest::newRow("matrices: the cells that are not 0")
            << TableOf(&StateTables::matrices) << "Матрица" << QStringList{"MAT|1|2|5", "MAT|2|3|-1.500"};
        QTest::newRow("logic switches") << TableOf(&StateTables::logicSwitches) << "Ключ"
                                        << QStringList{"FLAG|установлен", "DOOR|сброшен"};
        // Only the summary figures are in this table. The ranges of the same JSON entry are read
        // by histogramTables.
        QTest::newRow("tables") << TableOf(&StateTables::tables) << "Таблица"
                                << QStringList{"TIMES|12.500|2.500|4"};
        // After the chain come number, priority, block, line, next block, mark and time.
        // Transaction 21 has a null block and line, so both are blank, and it is the one row with
        // a time. The state gives just the numbers of a user chain's members, so the rest of their
        // cells stay blank, yet each row keeps all eight.
        QTest::newRow("chains: current, future, then user chains")
            << TableOf(&StateTables::chains) << "Цепь"
            << QStringList{"текущих событий|10|2|4|7|5|30.000|", "текущих событий|14|0|2|5|3|40.000|",
                           "будущих событий|21|0|||16|0.000|48.000", "пользователя WAIT|1||||||",
                           "пользователя WAIT|6||||||"};
    }

    void tablesOfTheState()
    {
        QFETCH(TableOf, make);
        QFETCH(QString, firstColumn);
        QFETCH(QStringList, rows);
        const StateTables::Table table = make(state());
        // value(0) gives an empty string when there are no columns, so a builder that returns
        // nothing fails the comparison and does not trip an index assertion.
        QCOMPARE(table.columns.value(0), firstColumn);
        QCOMPARE(shown(table), rows);
        // Each row must be as wide as the header. A builder that left out a cell that does not
        // apply would shift the ones after it under wrong headings.
        for (const QVariantList &row : table.rows)
            QCOMPARE(row.size(), table.columns.size());
        // Before the first state, and from a state without the member, no rows.
        QVERIFY(make(QJsonObject()).rows.isEmpty());
        // The columns do not depend on the data: an empty object gives the same header as a full
        // state, only without rows.
        QCOMPARE(make(QJsonObject()).columns, table.columns);
    }

    // Numbers sort as numbers, and an empty cell is no number.
    void cellsKeepTheirKinds()
    {
        // The cells are checked as QVariants, not through shown(), because the kind decides the
        // order: as text "10" would come before "9".
        const StateTables::Table table = StateTables::facilities(state());
        QCOMPARE(table.rows.at(0).at(1).typeId(), QMetaType::LongLong);
        QCOMPARE(table.rows.at(0).at(2).typeId(), QMetaType::Double);
        // Column 5 is the owner, null in the JSON for the second facility. It must be an invalid
        // QVariant; a 0 would be displayed and sorted as a transaction number.
        QVERIFY(!table.rows.at(1).at(5).isValid());
    }

    void chainRowsKnowTheirTransactions()
    {
        // The list runs parallel to the rows of the chains table: current chain 10 and 14, future
        // chain 21, then members 1 and 6 of WAIT. A change to the row order has to change this
        // list too. For facilities it is empty, since their rows are not transactions.
        QCOMPARE(StateTables::chains(state()).transactions, (QList<qint64>{10, 14, 21, 1, 6}));
        QVERIFY(StateTables::facilities(state()).transactions.isEmpty());
    }

    void chainSizesSayWhatIsNotShown()
    {
        // The totals come from "size", the bracketed number from the transactions listed. The
        // current chain has size 2 and lists 2, so nothing is added; the future chain has size
        // 1500 and lists 1, so the text says that only the first is shown.
        QCOMPARE(StateTables::chainSizes(state()),
                 QStringLiteral("Цепь текущих событий: 2; цепь будущих событий: 1500 (показаны первые 1)"));
    }

    void transactionsAreFoundByNumber_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QStringList>("figures");
        // The parameter keys are strings, and as strings "12" comes before "2". P2 must still
        // stand before P12, so the rows have to be ordered by number.
        QTest::newRow("on the current chain, parameters by number")
            << qint64(10) << "текущих событий"
            << QStringList{"Номер|10",
                           "Приоритет|2",
                           "Блок|4",
                           "Строка блока|7",
                           "Следующий блок|5",
                           "Строка следующего блока|8",
                           "Время метки|30.000",
                           "Семейство|10",
                           "P2|7.500",
                           "P12|3"};
        // The blank block and its line keep their rows, while "Время выхода" is there only for a
        // transaction that has a time: transaction 10 above has no such row.
        QTest::newRow("on the future chain, with its time") << qint64(21) << "будущих событий"
                                                            << QStringList{"Номер|21",
                                                                           "Приоритет|0",
                                                                           "Блок|",
                                                                           "Строка блока|",
                                                                           "Следующий блок|16",
                                                                           "Строка следующего блока|19",
                                                                           "Время метки|0.000",
                                                                           "Семейство|21",
                                                                           "Время выхода|48.000",
                                                                           "P1|1"};
        // WAIT lists 6 as a member, but only by number, with no figures to show. The lookup
        // therefore finds nothing and names no chain.
        QTest::newRow("on a user chain: not in the state") << qint64(6) << "" << QStringList{};
        QTest::newRow("gone") << qint64(99) << "" << QStringList{};
    }

    void transactionsAreFoundByNumber()
    {
        QFETCH(qint64, number);
        QFETCH(QString, chain);
        QFETCH(QStringList, figures);
        // It starts empty, so for the rows where nothing is found the test accepts both a lookup
        // that clears the name and one that leaves it alone.
        QString foundIn;
        const QJsonObject transaction = StateTables::transaction(state(), number, &foundIn);
        QCOMPARE(foundIn, chain);
        const StateTables::Table table = StateTables::transactionFigures(transaction);
        // The two columns are expected for the empty object of a failed lookup as well, where only
        // the rows are absent.
        QCOMPARE(table.columns, (QStringList{"Атрибут", "Значение"}));
        QCOMPARE(shown(table), figures);
    }

    void histogramsAsTheChartsTakeThem()
    {
        const QList<ResultsFile::Table> tables = StateTables::histogramTables(state());
        // The size is checked before first() is called: a failed QCOMPARE leaves the test, and
        // first() must not be used on an empty list.
        QCOMPARE(tables.size(), 1);
        const ResultsFile::Table &t = tables.first();
        QCOMPARE(t.name, QStringLiteral("TIMES"));
        QCOMPARE(t.mean, 12.5);
        QCOMPARE(t.deviation, 2.5);
        QCOMPARE(t.entries, 4);
        QStringList ranges;
        // Each range is packed into one string, so a failure shows the bounds, the frequency and
        // the percentage together.
        for (const ResultsFile::Range &r : t.ranges)
            ranges << QStringLiteral("%1..%2:%3:%4")
                          .arg(r.low, r.high)
                          .arg(r.frequency)
                          .arg(r.cumulativePercent);
        // An open bound, null in the JSON, becomes an empty string. The percentage is the running
        // sum over the 4 entries: 0, then 1 of 4 is 25, 3 of 4 is 75 and 4 of 4 is 100.
        QCOMPARE(ranges, (QStringList{"..5:0:0", "5..10:1:25", "10..15:2:75", "15..:1:100"}));
    }
};

QTEST_MAIN(TestStateTables)
#include "tst_statetables.moc"
