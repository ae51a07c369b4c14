/*
 * Turns the simulator's state, a QJsonObject, into column titles and rows of typed values for the
 * state window. The tables of one row per entity go through entities(), which reads one array of
 * the state and calls a lambda for each element; the lambda picks out members with the small
 * readers above it. matrices() and chains() build their rows themselves, since one element of
 * their lists can give many rows. Nothing is kept between calls, so a result depends only on the
 * object passed in. display() then picks the text of a cell by the type the readers gave it.
 */
#include "statetables.h"

#include <QJsonArray>

#include <algorithm>

namespace StateTables {
namespace {

// A missing member, or one that is not an array, gives an empty list, so a table built from it has
// its titles and no rows.
QJsonArray listOf(const QJsonObject &state, const char *member)
{
    return state.value(QLatin1String(member)).toArray();
}

// Anything but a number, a missing member included, gives an invalid QVariant, which display()
// shows as an empty text. The type counts as well as the value: a qint64 is shown as 7, a double
// as 7.000. A number with a fraction gives 0 here, because toInteger() falls back to its default,
// so such members must be read with real().
QVariant whole(const QJsonObject &object, const char *member)
{
    const QJsonValue value = object.value(QLatin1String(member));
    return value.isDouble() ? QVariant(value.toInteger()) : QVariant();
}

// Stays a double even when the figure is round, so 2 is shown as 2.000. A member that is not a
// number leaves the cell empty instead of showing 0.
QVariant real(const QJsonObject &object, const char *member)
{
    const QJsonValue value = object.value(QLatin1String(member));
    return value.isDouble() ? QVariant(value.toDouble()) : QVariant();
}

// Unlike whole() and real(), this gives a valid but empty text when the member is missing.
QVariant text(const QJsonObject &object, const char *member)
{
    return object.value(QLatin1String(member)).toString();
}

// The length of a list of transactions, as the report counts a chain.
QVariant count(const QJsonObject &object, const char *member)
{
    // The cast makes the cell a qint64 like the other whole numbers. A missing list counts as 0,
    // not as an empty cell.
    return qint64(object.value(QLatin1String(member)).toArray().size());
}

// Only a JSON boolean gets one of the two words; a number or a missing member leaves the cell
// empty.
QVariant yesNo(const QJsonObject &object, const char *member, const QString &yes, const QString &no)
{
    const QJsonValue value = object.value(QLatin1String(member));
    return value.isBool() ? QVariant(value.toBool() ? yes : no) : QVariant();
}

// One row per entity of a kind, in the order the simulator lists them.
template <typename Row>
Table entities(const QJsonObject &state, const char *member, QStringList columns, Row row)
{
    // transactions stays empty here, so transactionAt() gives 0 for these tables. row must return
    // its values in the order of columns: only their position ties a value to its title.
    Table table;
    table.columns = std::move(columns);
    for (const QJsonValue &value : listOf(state, member))
        table.rows.append(row(value.toObject()));
    return table;
}

// Adds one entry to rows and one to transactions for each element, because the two lists are
// matched by index. A row added without its number would shift the numbers of the rows after it.
void appendChain(Table &table, const QString &chain, const QJsonArray &transactions)
{
    for (const QJsonValue &value : transactions) {
        const QJsonObject t = value.toObject();
        table.rows.append({chain, whole(t, "number"), whole(t, "priority"), whole(t, "block"),
                           whole(t, "line"), whole(t, "next"), real(t, "mark"), real(t, "time")});
        table.transactions.append(t.value(QLatin1String("number")).toInteger());
    }
}

// One wording serves both the first column of chains() and the name transaction() hands back, so
// the table and the caption agree.
const QString kCurrentChain = QStringLiteral("текущих событий");
const QString kFutureChain = QStringLiteral("будущих событий");

// Fifteen significant digits hide binary noise and trailing zeros: 0.1 gives 0.1, not
// 0.10000000000000001, and 10 gives 10. A bound that is not a number gives an empty text.
QString bound(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : QString();
}

} // namespace

Table facilities(const QJsonObject &state)
{
    return entities(state, "facilities",
                    {QStringLiteral("Устройство"), QStringLiteral("Входов"), QStringLiteral("Загрузка"),
                     QStringLiteral("Ср. время"), QStringLiteral("Доступно"), QStringLiteral("Владелец"),
                     QStringLiteral("Ждут прерывания"), QStringLiteral("Прерваны"),
                     QStringLiteral("Задержаны")},
                    [](const QJsonObject &f) -> QVariantList {
                        // The values follow the order of the titles above. The last three are
                        // lists in the state, shown here only by their lengths.
                        return {text(f, "name"),
                                whole(f, "entries"),
                                real(f, "utilization"),
                                real(f, "averageTime"),
                                yesNo(f, "available", QStringLiteral("да"), QStringLiteral("нет")),
                                whole(f, "owner"),
                                count(f, "pending"),
                                count(f, "interrupted"),
                                count(f, "delay")};
                    });
}

Table storages(const QJsonObject &state)
{
    return entities(state, "storages",
                    {QStringLiteral("Память"), QStringLiteral("Ёмкость"), QStringLiteral("Свободно"),
                     QStringLiteral("Мин."), QStringLiteral("Макс."), QStringLiteral("Входов"),
                     QStringLiteral("Доступна"), QStringLiteral("Ср. содержимое"), QStringLiteral("Загрузка"),
                     QStringLiteral("Задержаны")},
                    [](const QJsonObject &s) -> QVariantList {
                        // The free space is read from remaining, not worked out from capacity. A
                        // number missing from the state empties its own cell and moves no other.
                        return {text(s, "name"),
                                whole(s, "capacity"),
                                whole(s, "remaining"),
                                whole(s, "min"),
                                whole(s, "max"),
                                whole(s, "entries"),
                                yesNo(s, "available", QStringLiteral("да"), QStringLiteral("нет")),
                                real(s, "averageContents"),
                                real(s, "utilization"),
                                count(s, "delay")};
                    });
}

Table queues(const QJsonObject &state)
{
    return entities(state, "queues",
                    {QStringLiteral("Очередь"), QStringLiteral("Макс."), QStringLiteral("Сейчас"),
                     QStringLiteral("Входов"), QStringLiteral("Входов без ожидания"),
                     QStringLiteral("Ср. длина"), QStringLiteral("Ср. время"),
                     QStringLiteral("Ср. время без нулевых")},
                    [](const QJsonObject &q) -> QVariantList {
                        // Read along each line, then down: the eight values must keep the order of
                        // the eight titles, so max comes before contents.
                        return {text(q, "name"),         whole(q, "max"),
                                whole(q, "contents"),    whole(q, "entries"),
                                whole(q, "zeroEntries"), real(q, "averageContents"),
                                real(q, "averageTime"),  real(q, "averageNonzeroTime")};
                    });
}

Table savevalues(const QJsonObject &state)
{
    return entities(state, "savevalues", {QStringLiteral("Ячейка"), QStringLiteral("Значение")},
                    [](const QJsonObject &x) -> QVariantList {
                        // A savevalue holds a whole number or a real one.
                        const double value = x.value(QLatin1String("value")).toDouble();
                        // The round trip through qint64 drops a fraction. 3.0 comes back equal and
                        // becomes the whole number 3; 3.5 comes back as 3, differs, and stays a
                        // double, shown as 3.500. A missing value reads as 0 and is shown as 0.
                        const bool isWhole = value == double(qint64(value));
                        return {text(x, "name"), isWhole ? QVariant(qint64(value)) : QVariant(value)};
                    });
}

Table matrices(const QJsonObject &state)
{
    Table table;
    table.columns = {QStringLiteral("Матрица"), QStringLiteral("Строка"), QStringLiteral("Столбец"),
                     QStringLiteral("Значение")};
    // The name is repeated in each row, so a row still tells its matrix after the view is sorted.
    // A matrix with no cells listed gives no row.
    for (const QJsonValue &value : listOf(state, "matrices")) {
        const QJsonObject matrix = value.toObject();
        const QString name = matrix.value(QLatin1String("name")).toString();
        for (const QJsonValue &cellValue : matrix.value(QLatin1String("cells")).toArray()) {
            // A cell is an array of row, column and value, in that order. A part past its end
            // reads as 0.
            const QJsonArray cell = cellValue.toArray();
            const double v = cell.at(2).toDouble();
            table.rows.append({name, cell.at(0).toInteger(), cell.at(1).toInteger(),
                               v == double(qint64(v)) ? QVariant(qint64(v)) : QVariant(v)});
        }
    }
    return table;
}

Table logicSwitches(const QJsonObject &state)
{
    return entities(state, "logics", {QStringLiteral("Ключ"), QStringLiteral("Состояние")},
                    [](const QJsonObject &l) -> QVariantList {
                        return {text(l, "name"),
                                yesNo(l, "set", QStringLiteral("установлен"), QStringLiteral("сброшен"))};
                    });
}

Table tables(const QJsonObject &state)
{
    // The rows follow the state's list, and histogramTables() walks the same list in the same
    // order. The window relies on this to find the histogram of a row.
    return entities(
        state, "tables",
        {QStringLiteral("Таблица"), QStringLiteral("Среднее"), QStringLiteral("Ст. отклонение"),
         QStringLiteral("Входов")},
        [](const QJsonObject &t) -> QVariantList {
            return {text(t, "name"), real(t, "mean"), real(t, "standardDeviation"), whole(t, "entries")};
        });
}

Table chains(const QJsonObject &state)
{
    Table table;
    table.columns = {QStringLiteral("Цепь"),        QStringLiteral("Транзакт"),
                     QStringLiteral("Приоритет"),   QStringLiteral("Блок"),
                     QStringLiteral("Строка"),      QStringLiteral("Следующий блок"),
                     QStringLiteral("Время метки"), QStringLiteral("Время выхода")};
    // Current chain first, then the future one, then the user chains. The view shows this order
    // until a column is chosen to sort by.
    appendChain(
        table, kCurrentChain,
        state.value(QLatin1String("current")).toObject().value(QLatin1String("transactions")).toArray());
    appendChain(
        table, kFutureChain,
        state.value(QLatin1String("future")).toObject().value(QLatin1String("transactions")).toArray());
    // A user chain names only its members: what else they hold is not shown while they wait there.
    for (const QJsonValue &value : listOf(state, "userChains")) {
        const QJsonObject chain = value.toObject();
        const QString name = QStringLiteral("пользователя ") + chain.value(QLatin1String("name")).toString();
        for (const QJsonValue &member : chain.value(QLatin1String("members")).toArray()) {
            // A member is a bare number here, not an object. The six empty cells keep the row as
            // wide as those of appendChain().
            table.rows.append({name, member.toInteger(), QVariant(), QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant()});
            table.transactions.append(member.toInteger());
        }
    }
    return table;
}

QString chainSizes(const QJsonObject &state)
{
    // The state may list fewer transactions than a chain holds: size 500 with 100 listed gives
    // "500 (показаны первые 100)", while size 100 with 100 listed gives "100". A missing chain
    // gives "0".
    auto sizeOf = [&](const char *member) {
        const QJsonObject chain = state.value(QLatin1String(member)).toObject();
        const qint64 size = chain.value(QLatin1String("size")).toInteger();
        const qsizetype shown = chain.value(QLatin1String("transactions")).toArray().size();
        return shown < size ? QStringLiteral("%1 (показаны первые %2)").arg(size).arg(shown)
                            : QString::number(size);
    };
    return QStringLiteral("Цепь текущих событий: %1; цепь будущих событий: %2")
        .arg(sizeOf("current"), sizeOf("future"));
}

QJsonObject transaction(const QJsonObject &state, qint64 number, QString *chain)
{
    const QJsonObject active = state.value(QLatin1String("active")).toObject();
    // The event chains are searched before the active transaction, so one that is active and also
    // listed on a chain is reported with the chain's name.
    for (const auto &[member, name] :
         {std::pair{"current", kCurrentChain}, std::pair{"future", kFutureChain}}) {
        const QJsonArray list =
            state.value(QLatin1String(member)).toObject().value(QLatin1String("transactions")).toArray();
        for (const QJsonValue &value : list) {
            const QJsonObject t = value.toObject();
            if (t.value(QLatin1String("number")).toInteger() == number) {
                if (chain)
                    *chain = name;
                return t;
            }
        }
    }
    // The empty chain name tells the caller that this is the active transaction. Without the
    // isEmpty() check an absent one, whose number reads as 0, would match number 0.
    if (!active.isEmpty() && active.value(QLatin1String("number")).toInteger() == number) {
        if (chain)
            *chain = QString();
        return active;
    }
    // chain is left untouched here, so a caller must look at the empty object, not at the name, to
    // learn that nothing was found.
    return {};
}

Table transactionFigures(const QJsonObject &transaction)
{
    Table table;
    table.columns = {QStringLiteral("Атрибут"), QStringLiteral("Значение")};
    // Without this return, no transaction would still show a column of attribute names beside
    // empty cells.
    if (transaction.isEmpty())
        return table;
    const std::pair<QString, QVariant> figures[] = {
        {QStringLiteral("Номер"), whole(transaction, "number")},
        {QStringLiteral("Приоритет"), whole(transaction, "priority")},
        {QStringLiteral("Блок"), whole(transaction, "block")},
        {QStringLiteral("Строка блока"), whole(transaction, "line")},
        {QStringLiteral("Следующий блок"), whole(transaction, "next")},
        {QStringLiteral("Строка следующего блока"), whole(transaction, "nextLine")},
        {QStringLiteral("Время метки"), real(transaction, "mark")},
        {QStringLiteral("Семейство"), whole(transaction, "assembly")},
    };
    // These eight rows appear even where a value is missing, so they keep their places from one
    // transaction to the next.
    for (const auto &[name, value] : figures)
        table.rows.append({name, value});
    // Present only when the state gives a time, so the parameters below start one row lower then.
    if (transaction.contains(QLatin1String("time")))
        table.rows.append({QStringLiteral("Время выхода"), real(transaction, "time")});
    // Parameters by number; those not listed are 0.
    const QJsonObject parameters = transaction.value(QLatin1String("parameters")).toObject();
    // QJsonObject goes through its keys in text order, where "10" comes before "2". Sorting by the
    // number puts P2 before P10.
    QList<std::pair<qint64, double>> byNumber;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        byNumber.append({it.key().toLongLong(), it.value().toDouble()});
    std::sort(byNumber.begin(), byNumber.end());
    for (const auto &[number, value] : byNumber)
        table.rows.append({QStringLiteral("P%1").arg(number),
                           value == double(qint64(value)) ? QVariant(qint64(value)) : QVariant(value)});
    return table;
}

QList<ResultsFile::Table> histogramTables(const QJsonObject &state)
{
    // Reads the same members as tables(), but into plain numbers: a missing figure becomes 0 here,
    // where the table would show an empty cell.
    QList<ResultsFile::Table> result;
    for (const QJsonValue &value : listOf(state, "tables")) {
        const QJsonObject t = value.toObject();
        ResultsFile::Table table;
        table.name = t.value(QLatin1String("name")).toString();
        table.mean = t.value(QLatin1String("mean")).toDouble();
        table.deviation = t.value(QLatin1String("standardDeviation")).toDouble();
        table.entries = t.value(QLatin1String("entries")).toInteger();
        double cumulative = 0;
        for (const QJsonValue &rangeValue : t.value(QLatin1String("ranges")).toArray()) {
            const QJsonObject r = rangeValue.toObject();
            ResultsFile::Range range;
            range.low = bound(r.value(QLatin1String("low")));
            range.high = bound(r.value(QLatin1String("high")));
            range.frequency = r.value(QLatin1String("frequency")).toDouble();
            cumulative += range.frequency;
            // The running sum as a share of the table's own entry count: 5 entries with
            // frequencies 2 and 3 give 40 and then 100. The check avoids dividing by zero when
            // nothing has been entered.
            range.cumulativePercent = table.entries > 0 ? 100.0 * cumulative / double(table.entries) : 0;
            table.ranges.append(range);
        }
        result.append(table);
    }
    return result;
}

QString display(const QVariant &cell)
{
    if (!cell.isValid())
        return QString();
    // The type decides, not the value: a double 2 gives 2.000, while a qint64 2 goes on to
    // toString() and gives 2.
    if (cell.typeId() == QMetaType::Double)
        return QString::number(cell.toDouble(), 'f', 3);
    return cell.toString();
}

} // namespace StateTables
