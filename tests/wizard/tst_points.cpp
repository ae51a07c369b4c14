/*
 * Checks, with Qt Test, how function points are computed into a table of texts and how that table
 * becomes the text of a FUNCTION statement. A typical case fills a Request, lets
 * FunctionPoints::compute write x and y texts into rows 1..count of a PointTable, and compares the
 * cells with texts written by hand. Row 0 belongs to the header throughout, so point numbers and
 * row numbers agree. Tests whose results depend on the decimal separator run once with a comma and
 * once with a point. Each test builds its own request and table, so none depends on another having
 * run.
 */
#include "extended.h"
#include "numbertext.h"
#include "points.h"
#include "pointtable.h"
#include "statement.h"

#include <QTest>

// The data tables hold Extended values, and addColumn and QFETCH accept a type only once it is
// known as a metatype. The declaration has to stand outside the namespace below.
Q_DECLARE_METATYPE(Extended)

namespace {

using FunctionPoints::Request;

// Figures are written with a decimal comma; the point locale gets them with a point.
QStringList inLocale(QStringList texts, QChar separator)
{
    // The list is taken by value, so the replacement never reaches the caller's texts. With a
    // comma there is nothing to do.
    if (separator != u',') {
        for (QString &text : texts)
            text.replace(u',', separator);
    }
    return texts;
}

// Both bounds are inclusive, so column(table, 0, 1, count) gives the x texts of all points without
// the header in row 0.
QStringList column(const PointTable &table, int column, int first, int last)
{
    QStringList texts;
    for (int row = first; row <= last; ++row)
        texts << table.cell(row, column);
    return texts;
}

// Both ends are included: numbers(-3, 8) gives 12 texts, which has to match the point count of the
// row using it.
QStringList numbers(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << QString::number(i);
    return texts;
}

QStringList repeated(const QString &text, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << text;
    return texts;
}

// k thousandths as the wizard writes them: "-1,25" for k = -1250.
QString thousandths(qint64 k, QChar separator)
{
    // The sign is taken off first and put back at the end. Division drops it for small values:
    // -250 / 1000 is 0, and "-0,25" would lose its minus.
    const qint64 magnitude = k < 0 ? -k : k;
    QString text = QString::number(magnitude / 1000);
    // Padding to three digits keeps the place value: 1005 leaves a remainder of 5, which must
    // become "005" and not "5", or the text would read 1,5.
    QString fraction = QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
    // Trailing zeros go, so 1250 gives "1,25". For whole numbers all three digits go and the
    // separator is left out too, so 1000 gives "1".
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += separator + fraction;
    return k < 0 ? u'-' + text : text;
}

// The data functions loop over this list, so a further separator would also need a name in
// separatorName to keep the row tags distinct.
const QChar kSeparators[] = {u',', u'.'};
const char *separatorName(QChar separator)
{
    return separator == u',' ? "comma" : "point";
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs each test with the slot of the
// same name ending in _data. The test body then runs once per data row, so renaming one of a pair
// means renaming both.
class TestPoints : public QObject
{
    Q_OBJECT

private slots:
    // Values are streamed into a row in the order of the columns, and their types must match
    // exactly. That is why Extended values carry the L suffix: a plain 0 or 1.0 would stop the run
    // with a type error.
    void compute_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("integerStep"); // 0: real argument
        QTest::addColumn<Extended>("start");
        QTest::addColumn<Extended>("end");
        // The count includes both ends of the interval, so 11 points over 0..1 are 10 steps of
        // 0,1.
        QTest::addColumn<int>("count");
        QTest::addColumn<Extended>("A");
        QTest::addColumn<Extended>("B");
        QTest::addColumn<QStringList>("xs");
        // The expected y is A*exp(B*x), A*ln(B*x) or A*x^B, cut to thousandths toward zero and not
        // rounded. With A = -2 and B = 0,5, Ln at x = 3 is -0,8109..., written "-0,81". X^b at x =
        // 0 is expected to be 0 even for B = 0 or B = -1, so no division by zero is raised there.
        QTest::addColumn<QStringList>("ys");
        const QString exp = FunctionPoints::kExp;
        const QString ln = FunctionPoints::kLn;
        const QString power = FunctionPoints::kPower;
        for (const QChar s : kSeparators) {
            // The lambda hands out a pointer because an auto return type would drop the reference,
            // and QTestData cannot be copied. The separator is already streamed in, so the values
            // after *row(...) start with the kind.
            auto row = [&](const char *name) {
                return &(QTest::addRow("%s %s", separatorName(s), name) << s);
            };
            *row("0..1 in 11 points")
                << exp << 0 << 0.0L << 1.0L << 11 << 1.0L << 0.0L
                << inLocale({"0", "0,1", "0,2", "0,3", "0,4", "0,5", "0,6", "0,7", "0,8", "0,9", "1"}, s)
                << repeated("1", 11);
            *row("0..1 in 4 points") << exp << 0 << 0.0L << 1.0L << 4 << 1.0L << 0.0L
                                     << inLocale({"0", "0,333", "0,666", "1"}, s) << repeated("1", 4);
            *row("integer from 0 in 20 points")
                << exp << 1 << 0.0L << 0.0L << 20 << 1.0L << 0.0L << numbers(0, 19) << repeated("1", 20);
            *row("integer from -3 in 12 points")
                << exp << 1 << -3.0L << 0.0L << 12 << 1.0L << 0.0L << numbers(-3, 8) << repeated("1", 12);
            *row("integer step 2 ignores the end") << exp << 2 << 1.0L << 100.0L << 3 << 1.0L << 0.0L
                                                   << QStringList{"1", "3", "5"} << repeated("1", 3);
            *row("EXP with B 0 truncates A down") << exp << 0 << 0.0L << 1.0L << 2 << 2.9999L << 0.0L
                                                  << QStringList{"0", "1"} << inLocale({"2,999", "2,999"}, s);
            *row("EXP with B 0 truncates toward zero")
                << exp << 0 << 0.0L << 1.0L << 2 << -1.2345L << 0.0L << QStringList{"0", "1"}
                << inLocale({"-1,234", "-1,234"}, s);
            *row("EXP with B 0 loses a tiny negative") << exp << 0 << 0.0L << 1.0L << 2 << -0.0004L << 0.0L
                                                       << QStringList{"0", "1"} << QStringList{"0", "0"};
            *row("EXP of the argument") << exp << 0 << 0.0L << 2.0L << 3 << 1.0L << 1.0L
                                        << QStringList{"0", "1", "2"} << inLocale({"1", "2,718", "7,389"}, s);
            *row("EXP very negative") << exp << 0 << -30000.0L << -20000.0L << 2 << 1.0L << 1.0L
                                      << QStringList{"-30000", "-20000"} << QStringList{"0", "0"};
            *row("10^15 in scientific") << exp << 0 << 0.0L << 1.0L << 2 << 1e15L << 0.0L
                                        << QStringList{"0", "1"} << QStringList{"1E15", "1E15"};
            *row("1,5*10^15 in scientific") << exp << 0 << 0.0L << 1.0L << 2 << 1.5e15L << 0.0L
                                            << QStringList{"0", "1"} << inLocale({"1,5E15", "1,5E15"}, s);
            *row("X^b at 0 with B 0") << power << 0 << 0.0L << 1.0L << 2 << 1.0L << 0.0L
                                      << QStringList{"0", "1"} << QStringList{"0", "1"};
            *row("X^b at 0 with B -1") << power << 0 << 0.0L << 2.0L << 3 << 1.0L << -1.0L
                                       << QStringList{"0", "1", "2"} << inLocale({"0", "1", "0,5"}, s);
            *row("X^b squares") << power << 0 << 0.0L << 3.0L << 4 << 2.0L << 2.0L
                                << QStringList{"0", "1", "2", "3"} << QStringList{"0", "2", "8", "18"};
            *row("Ln at 1") << ln << 0 << 1.0L << 2.0L << 2 << 1.0L << 1.0L << QStringList{"1", "2"}
                            << inLocale({"0", "0,693"}, s);
            // 0,002 and 0,003 lie a hair below themselves as extended values, and so do their
            // products with 1000; the sums of the step drift around the thousandths.
            *row("thousandths kept") << exp << 0 << 0.0L << 0.003L << 4 << 0.002L << 0.0L
                                     << inLocale({"0", "0,001", "0,002", "0,003"}, s)
                                     << inLocale(repeated("0,002", 4), s);
            // y at the argument itself, not at its truncated text (0,333 would give 1395,147).
            *row("EXP at the untruncated argument")
                << exp << 0 << 0.0L << 1.0L << 4 << 1000.0L << 1.0L
                << inLocale({"0", "0,333", "0,666", "1"}, s)
                << inLocale({"1000", "1395,612", "1947,734", "2718,281"}, s);
            *row("Ln at the untruncated argument") << ln << 0 << 1.0L << 2.0L << 4 << 1000.0L << 1.0L
                                                   << inLocale({"1", "1,333", "1,666", "2"}, s)
                                                   << inLocale({"0", "287,682", "510,825", "693,147"}, s);
            *row("Ln scaled") << ln << 0 << 1.0L << 3.0L << 3 << -2.0L << 0.5L << QStringList{"1", "2", "3"}
                              << inLocale({"1,386", "0", "-0,81"}, s);
        }
    }

    void compute()
    {
        QFETCH(QChar, separator);
        QFETCH(QString, kind);
        QFETCH(int, integerStep);
        QFETCH(Extended, start);
        QFETCH(Extended, end);
        QFETCH(int, count);
        QFETCH(Extended, A);
        QFETCH(Extended, B);
        QFETCH(QStringList, xs);
        QFETCH(QStringList, ys);

        Request request;
        request.kind = kind;
        request.integerArgument = integerStep > 0;
        // Rows with a real argument carry 0 here, which only selects the mode; the request still
        // gets a step of at least 1. In integer mode the end is ignored: start 1, step 2 and 3
        // points give 1, 3, 5 although the end is 100.
        request.integerStep = qMax(1, integerStep);
        request.start = start;
        request.end = end;
        request.pointCount = count;
        request.separator = separator;
        PointTable table;
        // The header and the row after the last point are filled beforehand, so that the checks at
        // the end notice a write outside 1..count.
        table.setRow(0, QStringLiteral("X[i]"), QStringLiteral("Y[i]"));
        table.setRow(count + 1, QStringLiteral("kept"), QStringLiteral("kept"));
        const Extended step = FunctionPoints::compute(request, A, B, table);
        QCOMPARE(column(table, 0, 1, count), xs);
        QCOMPARE(column(table, 1, 1, count), ys);
        // The returned step is the integer step itself or, for a real argument, the interval
        // divided by the number of gaps: 0..1 in 4 points gives 1/3, although the x texts show
        // 0,333.
        if (integerStep > 0)
            QCOMPARE(step, Extended(integerStep));
        else
            QCOMPARE(step, (end - start) / (count - 1));
        // Only rows 1..count are written.
        QCOMPARE(table.cell(0, 0), QStringLiteral("X[i]"));
        QCOMPARE(table.cell(count + 1, 1), QStringLiteral("kept"));
    }

    void computeFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Extended>("start");
        QTest::addColumn<Extended>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<Extended>("A");
        QTest::addColumn<Extended>("B");
        QTest::addColumn<QString>("message");
        // Rows finished before the fault stay in the table. Ln from 1 to -1 in 3 points meets x =
        // 1, 0, -1: row 1 is written, then the logarithm of zero stops the run, so the value is 1.
        QTest::addColumn<int>("rowsWritten");
        const QString invalid = QStringLiteral("Invalid floating point operation");
        const QString byZero = QStringLiteral("Floating point division by zero");
        const QString overflow = QStringLiteral("Floating point overflow");
        QTest::newRow("Ln of zero at the start")
            << FunctionPoints::kLn << 0.0L << 1.0L << 3 << 1.0L << 1.0L << byZero << 0;
        QTest::newRow("Ln through zero")
            << FunctionPoints::kLn << 1.0L << -1.0L << 3 << 1.0L << 1.0L << byZero << 1;
        QTest::newRow("Ln of a negative")
            << FunctionPoints::kLn << 1.0L << 2.0L << 2 << 1.0L << -1.0L << invalid << 0;
        // The exponent is a whole even number, yet a negative base still counts as invalid; (-1)^2
        // is not worked out as 1.
        QTest::newRow("X^b of a negative")
            << FunctionPoints::kPower << -1.0L << 1.0L << 3 << 1.0L << 2.0L << invalid << 0;
        // The arguments are 11000, 11500 and 12000. The largest extended value is about 1,19E4932,
        // near e to the 11356, so the first point fits and the second overflows.
        QTest::newRow("EXP leaves the range")
            << FunctionPoints::kExp << 11000.0L << 12000.0L << 3 << 1.0L << 1.0L << overflow << 1;
        // 1E4930 is itself in range, but cutting to thousandths multiplies by 1000, and 1E4933 is
        // not.
        QTest::newRow("truncation leaves the range")
            << FunctionPoints::kExp << 0.0L << 1.0L << 2 << 1e4930L << 0.0L << overflow << 0;
        // Here e to the 11000, about 1E4777, still fits; only its product with A = 1E4000
        // overflows. The first point has x = 0 and y = A, which passes.
        QTest::newRow("A times the value")
            << FunctionPoints::kExp << 0.0L << 11000.0L << 2 << 1e4000L << 1.0L << overflow << 1;
        // The first fault is the one reported: 0 times the overflowed value would be invalid.
        QTest::newRow("overflow before A = 0")
            << FunctionPoints::kExp << 0.0L << 12000.0L << 2 << 0.0L << 1.0L << overflow << 1;
        // Both ends are representable but their difference, 2,2E4932, is not. The fault comes from
        // working out the step, before any row is written.
        QTest::newRow("interval wider than the range")
            << FunctionPoints::kExp << -1.1e4932L << 1.1e4932L << 2 << 1.0L << 0.0L << overflow << 0;
        // One point leaves count - 1 = 0 gaps to divide the interval by.
        QTest::newRow("one point") << FunctionPoints::kExp << 0.0L << 1.0L << 1 << 1.0L << 0.0L << byZero
                                   << 0;
    }

    void computeFaults()
    {
        QFETCH(QString, kind);
        QFETCH(Extended, start);
        QFETCH(Extended, end);
        QFETCH(int, count);
        QFETCH(Extended, A);
        QFETCH(Extended, B);
        QFETCH(QString, message);
        QFETCH(int, rowsWritten);
        // The separator is left unset because the checks below look only at whether cells are
        // empty, not at their texts.
        Request request;
        request.kind = kind;
        request.start = start;
        request.end = end;
        request.pointCount = count;
        PointTable table;
        // Stays empty if nothing is thrown, and the comparison with the expected message then
        // fails, so a missing fault is noticed as well as a wrong one.
        QString fault;
        try {
            FunctionPoints::compute(request, A, B, table);
        } catch (const FloatFault &e) {
            fault = e.message();
        }
        QCOMPARE(fault, message);
        // The x cell must be filled up to rowsWritten and empty from there on. This also demands
        // that the faulting point leaves no x behind when only its y fails.
        for (int row = 1; row <= count; ++row)
            QCOMPARE(table.cell(row, 0).isEmpty(), row > rowsWritten);
    }

    void manyPoints()
    {
        Request request;
        request.kind = FunctionPoints::kExp;
        request.start = 0;
        request.end = 1;
        // The largest point count must fill the table to its last row, and reading one row further
        // must give an empty text.
        request.pointCount = PointTable::kMaxPoints;
        PointTable table;
        FunctionPoints::compute(request, 1, 1, table);
        QCOMPARE(table.cell(1, 0), QStringLiteral("0"));
        QVERIFY(!table.cell(PointTable::kMaxPoints, 1).isEmpty());
        QCOMPARE(table.cell(PointTable::kMaxPoints + 1, 0), QString());
    }

    // Long runs of points: every argument meant as whole thousandths keeps them, and the last argument
    // is the end of the interval.
    void argumentsKeepTheirThousandths_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step"); // in thousandths, every argument checked; 0: the ends only
        // The start and end texts are later compared with the cells as they stand, so they must be
        // written as the table writes them: in the row's separator and without trailing zeros.
        for (const QChar s : kSeparators) {
            auto row = [&](const char *name) {
                return &(QTest::addRow("%s %s", separatorName(s), name) << s);
            };
            *row("0..1 in 101 points") << "0"
                                       << "1" << 101 << 10;
            *row("0..1 in 1001 points") << "0"
                                        << "1" << 1001 << 1;
            *row("0..10 in 10000 points") << "0"
                                          << "10" << 10000 << 0;
            *row("0..0,003 in 4 points") << "0" << inLocale({"0,003"}, s)[0] << 4 << 1;
            *row("-3276,7..3276,7 in 65535 points")
                << inLocale({"-3276,7"}, s)[0] << inLocale({"3276,7"}, s)[0] << 65535 << 100;
            // Thousandths up to zero, far from it over many points, and next to a thousand millions.
            *row("-9,999..0 in 10000 points") << inLocale({"-9,999"}, s)[0] << "0" << 10000 << 1;
            *row("3084,229..3130,2 in 45972 points")
                << inLocale({"3084,229"}, s)[0] << inLocale({"3130,2"}, s)[0] << 45972 << 1;
            *row("801490408,029..801490408,199 in 171 points")
                << inLocale({"801490408,029"}, s)[0] << inLocale({"801490408,199"}, s)[0] << 171 << 1;
            *row("falling 1..0 in 1001 points") << "1"
                                                << "0" << 1001 << -1;
        }
    }

    void argumentsKeepTheirThousandths()
    {
        QFETCH(QChar, separator);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, count);
        QFETCH(int, step);
        Request request;
        request.kind = FunctionPoints::kExp;
        request.pointCount = count;
        request.separator = separator;
        // The ends are read from text with the row's own separator, so the request holds what the
        // reader makes of "0,003" and not a literal from the compiler.
        QVERIFY(NumberText::read(start, separator, request.start));
        QVERIFY(NumberText::read(end, separator, request.end));
        PointTable table;
        // With A = 1 and B = 0 every y is 1, so no fault can come from the function and only the
        // arguments are tested.
        FunctionPoints::compute(request, 1, 0, table);
        QCOMPARE(table.cell(1, 0), start);
        QCOMPARE(table.cell(count, 0), end);
        // The step of such a row is no whole number of thousandths: 0..10 in 10000 points advances
        // by 10/9999. Only the two ends have a text that can be foretold.
        if (step == 0)
            return;
        // The product with 1000 can lie a hair beside the whole number, so it is rounded; plain
        // truncation could make every expected text one thousandth too small.
        const qint64 first = qRound64(double(request.start * 1000));
        for (int i = 1; i <= count; ++i) {
            // The expected value is counted in whole thousandths and cannot drift like a sum of
            // extended steps. Falling from 1 to 0 in 1001 points, point 1001 is 1000 + 1000 * -1 =
            // 0.
            const QString meant = thousandths(first + qint64(i - 1) * step, separator);
            if (table.cell(i, 0) != meant)
                QFAIL(
                    qPrintable(QStringLiteral("point %1: %2, meant %3").arg(i).arg(table.cell(i, 0), meant)));
        }
    }

    // EXP over the widest interval: the point meant as 0 lies a hair away from it.
    void exponentAtTheDriftedZero()
    {
        // The 65535 points are 0,1 apart, so row 32768 lies 32767 steps after -3276,7, at 0.
        // Another value of kMaxPoints would move the middle row.
        Request request;
        request.kind = FunctionPoints::kExp;
        request.start = -3276.7L;
        request.end = 3276.7L;
        request.pointCount = PointTable::kMaxPoints;
        PointTable table;
        FunctionPoints::compute(request, 1000, -0.0001L, table);
        QCOMPARE(table.cell(32768, 0), QStringLiteral("0"));
        // A y even slightly below 1000 would be cut to 999,999, so the drift of the argument must
        // not show in the result.
        QCOMPARE(table.cell(32768, 1), QStringLiteral("1000"));
    }

    void takeRowsKeepsTheHeaderAndTheRowsAfter_data()
    {
        QTest::addColumn<int>("computedRows"); // rows the computed table holds beyond 0..3
        QTest::newRow("exactly the rows") << 0;
        QTest::newRow("more rows") << 2;
    }

    // Rows 1..3 of the grid are replaced by the computed ones, while the header and the typed rows
    // 4 and 5 stay, even when the computed table holds 5 rows.
    void takeRowsKeepsTheHeaderAndTheRowsAfter()
    {
        QFETCH(int, computedRows);
        PointTable grid;
        grid.setRow(0, QStringLiteral("X[i]"), QStringLiteral("Y[i]"));
        for (int row = 1; row <= 5; ++row)
            grid.setRow(row, QStringLiteral("typed x%1").arg(row), QStringLiteral("typed y%1").arg(row));
        PointTable computed;
        // Row 0 of the computed table is left empty, so a header taken over by mistake would show
        // as an empty cell in the grid.
        for (int row = 1; row <= 3 + computedRows; ++row)
            computed.setRow(row, QString::number(row), QString::number(-row));
        grid.takeRows(computed, 3);
        QCOMPARE(grid.cell(0, 0), QStringLiteral("X[i]"));
        // The parentheses around the list are needed because the preprocessor would take the
        // commas inside the braces as further macro arguments.
        QCOMPARE(column(grid, 0, 1, 5), (QStringList{"1", "2", "3", "typed x4", "typed x5"}));
        QCOMPARE(column(grid, 1, 1, 5), (QStringList{"-1", "-2", "-3", "typed y4", "typed y5"}));
        // The texts are moved out and not copied, nor are the old grid texts swapped in: the
        // source row is empty afterwards. A caller must not read those rows from the computed
        // table again.
        QCOMPARE(computed.cell(2, 0), QString());
    }

    void checkTable_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QStringList>("cells"); // x1, y1, x2, y2, ...
        // The header row is counted too: 4 grid rows mean that rows 1..3 are examined.
        QTest::addColumn<int>("gridRows");
        // The first row holding a cell that is no number, or 0 when all are numbers. 0 is free for
        // this because row 0 is the header.
        QTest::addColumn<int>("row");
        for (const QChar s : kSeparators) {
            // A number written with the separator not in force must be refused, so "2.5" is no
            // number where the comma is expected.
            const QString other = s == u',' ? QStringLiteral("2.5") : QStringLiteral("2,5");
            auto row = [&](const char *name) {
                return &(QTest::addRow("%s %s", separatorName(s), name) << s);
            };
            *row("all numbers") << inLocale({"0", "1", " 2,50 ", "1e3", "-3", "+4"}, s) << 4 << 0;
            *row("empty y in row 2") << QStringList{"0", "1", "2", "", "3", "4"} << 4 << 2;
            *row("empty x in row 1") << QStringList{"", "1", "2", "3"} << 3 << 1;
            *row("other separator") << QStringList{"0", "1", other, "3"} << 3 << 2;
            *row("text") << QStringList{"0", "1", "2", "3", "abc", "5"} << 4 << 3;
            *row("row 4 empty") << QStringList{"0", "1", "2", "3", "4", "5", "6"} << 5 << 4;
            *row("rows beyond the grid not read") << QStringList{"0", "1", "x", "y"} << 2 << 0;
        }
    }

    void checkTable()
    {
        QFETCH(QChar, separator);
        QFETCH(QStringList, cells);
        QFETCH(int, gridRows);
        QFETCH(int, row);
        PointTable table;
        table.setRow(0, QStringLiteral("X[i]"), QStringLiteral("Y[i]"));
        // Cells alternate between x and y: index 5 goes to row 3, column 1. A list of odd length
        // leaves its last y empty, which the case with row 4 relies on.
        for (int i = 0; i < cells.size(); ++i)
            table.setCell(1 + i / 2, i % 2, cells[i]);
        QCOMPARE(FunctionPoints::firstNonNumericRow(table, gridRows, separator), row);
    }

    void nonNumericRowMessage()
    {
        // The message breaks its line with a lone carriage return, and the comparison is exact, so
        // a line feed there would fail.
        QCOMPARE(FunctionPoints::nonNumericRowMessage(12),
                 QStringLiteral("В строке 12 присутствует\rнечисловое значение!"));
    }

    void header_data()
    {
        QTest::addColumn<QStringList>("fields"); // name, argument, argument name, type
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("header");
        // One blank goes before and one after the word; the argument and its name are joined
        // directly, and so are the type and the count: RN + 1, then C + 10. Blanks inside the
        // fields are kept, not trimmed.
        QTest::newRow("defaults") << QStringList{"name1", "RN", "1", "C"} << 10 << "name1 FUNCTION RN1,C10";
        QTest::newRow("blank before the argument name")
            << QStringList{"f", "RN", " 1", "D"} << 65535 << "f FUNCTION RN 1,D65535";
        QTest::newRow("blanks kept everywhere")
            << QStringList{" f ", "X$A", "B ", "M"} << 2 << " f  FUNCTION X$AB ,M2";
    }

    void header()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, count);
        // This local hides the test method of the same name; the statement function is still
        // reached because its call is qualified.
        QFETCH(QString, header);
        FunctionStatement::Fields f;
        f.name = fields[0];
        f.word = QStringLiteral("FUNCTION");
        f.argument = fields[1];
        f.argumentName = fields[2];
        f.type = fields[3];
        f.pointCount = count;
        QCOMPARE(FunctionStatement::header(f), header);
    }

    void body_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("body");
        // Pairs are parted by a slash, four to a line, and lines by CR LF. The break comes only
        // before a further pair, so 4 or 8 points end without one.
        QTest::newRow("2 points, one line") << 2 << "1.5,-1/2.5,-2";
        QTest::newRow("4 points, one line") << 4 << "1.5,-1/2.5,-2/3.5,-3/4.5,-4";
        QTest::newRow("5 points, second line with one pair") << 5 << "1.5,-1/2.5,-2/3.5,-3/4.5,-4\r\n5.5,-5";
        QTest::newRow("8 points, two full lines")
            << 8 << "1.5,-1/2.5,-2/3.5,-3/4.5,-4\r\n5.5,-5/6.5,-6/7.5,-7/8.5,-8";
        QTest::newRow("10 points, three lines")
            << 10 << "1.5,-1/2.5,-2/3.5,-3/4.5,-4\r\n5.5,-5/6.5,-6/7.5,-7/8.5,-8\r\n9.5,-9/10.5,-10";
    }

    void body()
    {
        QFETCH(int, count);
        QFETCH(QString, body);
        PointTable table;
        // The table holds 12 points while the rows ask for at most 10, so the body must stop at
        // the count and not at the last filled row.
        for (int i = 1; i <= 12; ++i)
            table.setRow(i, QString::number(i) + QStringLiteral(",5"), QString::number(-i));
        QCOMPARE(FunctionStatement::body(table, count), body);
    }

    void typedTextsKeepTheirForm()
    {
        PointTable table;
        table.setRow(1, QStringLiteral(" 2,50 "), QStringLiteral("1e3"));
        // Typed texts are not parsed and rewritten: blanks, "1e3" and "-0,0" keep their form. Only
        // the first comma of a cell becomes a point, so "1,5,5" turns into "1.5,5".
        table.setRow(2, QStringLiteral("1,5,5"), QStringLiteral("-0,0"));
        QCOMPARE(FunctionStatement::body(table, 2), QStringLiteral(" 2.50 ,1e3/1.5,5,-0.0"));
    }

    // The whole road for an interval in a comma and a point locale: the statement has points.
    void statementUsesPoints_data()
    {
        QTest::addColumn<QChar>("separator");
        for (const QChar s : kSeparators)
            QTest::newRow(separatorName(s)) << s;
    }

    void statementUsesPoints()
    {
        QFETCH(QChar, separator);
        Request request;
        request.kind = FunctionPoints::kExp;
        request.start = 0;
        request.end = 1;
        request.pointCount = 11;
        request.separator = separator;
        PointTable table;
        FunctionPoints::compute(request, 1.5L, 0, table);
        // The expected text is the same for both separators, though the table itself holds "0,1"
        // in one run and "0.1" in the other.
        QCOMPARE(FunctionStatement::body(table, 11),
                 QStringLiteral("0,1.5/0.1,1.5/0.2,1.5/0.3,1.5\r\n0.4,1.5/0.5,1.5/0.6,1.5/0.7,1.5\r\n"
                                "0.8,1.5/0.9,1.5/1,1.5"));
        // The header and the body each end with CR LF, unlike the body alone, which has no break
        // at its end.
        QCOMPARE(FunctionStatement::text(QStringLiteral("h"), QStringLiteral("b")),
                 QStringLiteral("h\r\nb\r\n"));
        const QString body = FunctionStatement::body(table, 11);
        QString expected = QStringLiteral("h 1,C11\r\n") + body + QStringLiteral("\r\n");
        // The document text has the same lines with a bare line feed. Only the pair CR LF is
        // replaced, which is what lets a single carriage return survive in the last check.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(FunctionStatement::documentText(QStringLiteral("h 1,C11"), body), expected);
        // A lone carriage return typed into a table text stays.
        QCOMPARE(FunctionStatement::documentText(QStringLiteral("h"), QStringLiteral("a\rb\r\nc")),
                 QStringLiteral("h\na\rb\nc\n"));
    }
};

// The tests need no windows, so a main without the GUI application is enough. The class is defined
// in a source file, so its moc output has to be included here, after the definition.
QTEST_GUILESS_MAIN(TestPoints)
#include "tst_points.moc"
