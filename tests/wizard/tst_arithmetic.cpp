/*
 * Checks the wizard's number handling from text to value and back: reading typed numbers, printing
 * them with 15 significant digits, truncating to three decimals, and the power, exponential and
 * logarithm functions with their faults. Most tests are a pair, where the _data slot fills a table
 * and the slot of the same name runs once per row. Texts are written once with a decimal comma and
 * turned into the point form by inLocale, so one table covers both separators. The C library's
 * long double output serves as an independent reference for printing, and faultOf turns a thrown
 * FloatFault into a text that can be compared.
 */
#include "extended.h"
#include "numbertext.h"
#include "trunc3.h"

#include <QRandomGenerator>
#include <QTest>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>

// QTest stores column values in a QVariant, so addColumn<Extended> and QFETCH need this
// registration.
Q_DECLARE_METATYPE(Extended)

namespace {

// Texts below are written with a decimal comma; for a point locale every comma becomes a point.
QString inLocale(QString text, QChar separator)
{
    // The text arrives by value, so replace works on a copy. Every comma changes, so "1,2,3"
    // becomes "1.2.3" and stays a text with two separators.
    return separator == u',' ? text : text.replace(u',', separator);
}

// What the C library prints with 15 significant digits in the same notation rule (%g switches to
// scientific below 10^-4 and from 10^15 on), brought to the wizard's exponent form.
QString libraryGeneral(Extended value)
{
    // The longest result is a sign, 15 digits, a point and an exponent such as e+4932, about 22
    // characters, so 64 leaves ample room.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    QString text = QString::fromLatin1(buffer);
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        const QString mantissa = text.left(e);
        // toInt drops the plus sign and leading zeros that printf writes: "1e+15" becomes "1E15"
        // and "1e-05" becomes "1E-5".
        const int exponent = text.mid(e + 1).toInt();
        text = mantissa + u'E' + QString::number(exponent);
    }
    // printf keeps the sign of a negative zero, while the wizard's format prints a plain 0, as the
    // "negative zero" row of generalFormat expects.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Runs fn and returns the fault's message, or an empty string when nothing was thrown. Only
// FloatFault is caught, so an exception of another type still reaches QTest.
QString faultOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const FloatFault &fault) {
        return fault.message();
    }
    return QString();
}

} // namespace

class TestArithmetic : public QObject
{
    Q_OBJECT

private slots:
    // On Unix the application object adopts the user's locale, which could make snprintf print a
    // decimal comma. libraryGeneral looks for no comma and its result is compared with point
    // texts, so the numeric locale is set back before the first test.
    void initTestCase() { std::setlocale(LC_NUMERIC, "C"); }

    // Each row is added twice, with a tag starting with "comma" or "point". readNumber takes the
    // separator from that tag, so the prefix is part of the test's input.
    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Extended>("value");
        for (const QChar separator : {QChar(u','), QChar(u'.')}) {
            const QString other = separator == u',' ? QStringLiteral(".") : QStringLiteral(",");
            auto row = [&](const char *name, const QString &text, bool ok, Extended value) {
                QTest::addRow("%s %s", separator == u',' ? "comma" : "point", name)
                    << inLocale(text, separator) << ok << value;
            };
            // Added without the row helper, because inLocale would turn the comma into a point.
            // Here "2.5" must fail under a comma and "2,5" under a point.
            QTest::addRow("%s other separator", separator == u',' ? "comma" : "point")
                << QStringLiteral("2") + other + QStringLiteral("5") << false << Extended(0);
            row("integer", QStringLiteral("42"), true, 42);
            row("fraction", QStringLiteral("2,5"), true, 2.5L);
            row("blanks around", QStringLiteral("  -1,5E3  "), true, -1500);
            row("plus sign", QStringLiteral("+7"), true, 7);
            row("small e", QStringLiteral("1e3"), true, 1000);
            row("exponent sign", QStringLiteral("25e-1"), true, 2.5L);
            row("separator first", QStringLiteral(",5"), true, 0.5L);
            row("separator last", QStringLiteral("5,"), true, 5);
            // Equal to 0 under ==, so only the signbit check in readNumber shows that the sign was
            // kept.
            row("negative zero", QStringLiteral("-0"), true, -0.0L);
            // The expected value is the extended number nearest to 0.1. Rounding to double on the
            // way would give a different one.
            row("tenth rounded to extended", QStringLiteral("0,1"), true, 0.1L);
            row("empty", QString(), false, 0);
            row("blank", QStringLiteral(" "), false, 0);
            row("sign only", QStringLiteral("-"), false, 0);
            row("separator only", QStringLiteral(","), false, 0);
            row("two separators", QStringLiteral("1,2,3"), false, 0);
            row("blank inside", QStringLiteral("1 2"), false, 0);
            row("exponent without digits", QStringLiteral("1e"), false, 0);
            row("exponent sign without digits", QStringLiteral("1E+"), false, 0);
            row("letters", QStringLiteral("abc"), false, 0);
            row("hexadecimal", QStringLiteral("0x10"), false, 0);
            row("infinity", QStringLiteral("inf"), false, 0);
            row("two signs", QStringLiteral("--1"), false, 0);
            row("thousands", QStringLiteral("1 000"), false, 0);
            row("beyond the range", QStringLiteral("1e5000"), false, 0);
            // The largest value of the 64-bit-significand extended format: the text has to round
            // to LDBL_MAX and not overflow, while 1e5000 above is refused.
            row("largest", QStringLiteral("1,18973149535723176502e4932"), true, LDBL_MAX);
            // 1 + 2^-64 is halfway between 1 and the next extended number: ties go to the even one,
            // anything above goes up. A double would give 1 for both.
            row("halfway to even",
                QStringLiteral("1,0000000000000000000542101086242752217003726400434970855712890625"), true,
                1);
            // Differs from the row before only in the last digit, 6 for 5, so the reader has to
            // take account of all the digits. LDBL_EPSILON is 2^-63, the step from 1 to the next
            // extended number.
            row("above halfway",
                QStringLiteral("1,0000000000000000000542101086242752217003726400434970855712890626"), true,
                1 + LDBL_EPSILON);
        }
    }

    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(Extended, value);
        // The tag's first letter picks the separator: 'c' of "comma", otherwise the 'p' of
        // "point".
        const QChar separator = QTest::currentDataTag()[0] == 'c' ? u',' : u'.';
        // A value that no row expects, so a read that fails but still writes its output is
        // noticed.
        Extended read = 12345;
        QCOMPARE(NumberText::read(text, separator, read), ok);
        if (ok) {
            // The comparison is exact and in full precision; the conversion to double only serves
            // the message.
            QVERIFY2(read == value, qPrintable(QStringLiteral("%1 read as %2").arg(text).arg(double(read))));
            QCOMPARE(std::signbit(read), std::signbit(value));
        } else {
            QCOMPARE(read, Extended(12345)); // untouched
        }
    }

    // The value column is a number and not a text, so this table tests printing independently of
    // NumberText::read.
    void generalFormat_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<Extended>("value");
        QTest::addColumn<QString>("text");
        // The notation is chosen after rounding to 15 digits: 999999999999999.6 rounds to 10^15
        // and so prints as 1E15, while 999999999999999 still has 15 digits and stays fixed.
        // Trailing zeros are dropped, so 1.5e15 gives 1,5E15.
        const struct
        {
            const char *name;
            Extended value;
            const char *text;
        } cases[] = {
            {"zero", 0, "0"},
            {"negative zero", -0.0L, "0"},
            {"one", 1, "1"},
            {"tenth", 0.1L, "0,1"},
            {"negative", -2.999L, "-2,999"},
            {"third", 1.0L / 3, "0,333333333333333"},
            {"two thirds", 2.0L / 3, "0,666666666666667"},
            {"hundred", 100, "100"},
            {"ten to the 14", 1e14L, "100000000000000"},
            {"largest fixed", 999999999999999.0L, "999999999999999"},
            {"rounds up to 10^15", 999999999999999.6L, "1E15"},
            {"ten to the 15", 1e15L, "1E15"},
            {"one and a half times 10^15", 1.5e15L, "1,5E15"},
            {"many digits, scientific", 123456789012345678.0L, "1,23456789012346E17"},
            {"smallest fixed", 0.0001L, "0,0001"},
            {"below the fixed range", 0.00001L, "1E-5"},
            {"small with digits", 0.000123456L, "0,000123456"},
            {"negative small", -0.0000123L, "-1,23E-5"},
            {"rounding carries", 0.99999999999999999L, "1"},
            {"largest extended", LDBL_MAX, "1,18973149535723E4932"},
            {"smallest normal", LDBL_MIN, "3,36210314311209E-4932"},
            {"big integer", 65533934466.0L, "65533934466"},
        };
        for (const QChar separator : {QChar(u','), QChar(u'.')}) {
            for (const auto &c : cases) {
                QTest::addRow("%s %s", separator == u',' ? "comma" : "point", c.name)
                    << separator << c.value << inLocale(QString::fromUtf8(c.text), separator);
            }
        }
    }

    void generalFormat()
    {
        QFETCH(QChar, separator);
        QFETCH(Extended, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText::general(value, separator), text);
    }

    // Values of every size the wizard meets, against the C library's correctly rounded output.
    void generalFormatAgreesWithTheLibrary()
    {
        // A fixed seed gives the same sequence in each run, so a mismatch can be reproduced.
        QRandomGenerator random(20261216);
        int checked = 0;
        // QFAIL returns from this lambda only: a mismatch is recorded, is not counted in checked,
        // and the loops below go on with the next value.
        auto check = [&](Extended value) {
            const QString ours = NumberText::general(value, u'.');
            const QString library = libraryGeneral(value);
            if (ours != library)
                QFAIL(qPrintable(
                    QStringLiteral("%1: ours %2, library %3").arg(double(value)).arg(ours, library)));
            ++checked;
        };
        for (int i = 0; i < 100000; ++i) {
            const int exponent = random.bounded(-70, 140);
            // The shift leaves 63 random bits, which an extended number holds exactly. Divided by
            // 2^62 they give a mantissa from 0 to just below 2.
            const Extended mantissa = Extended(random.generate64() >> 1) / Extended(1ULL << 62);
            // With exponents from -70 to 139 the magnitudes stay below 2^140, and ldexp scales
            // them without rounding.
            const Extended value = std::ldexp(mantissa, exponent);
            check(random.bounded(2) ? value : -value);
        }
        for (qint64 k = -100000; k <= 100000; ++k)
            check(Extended(k) * 0.001L); // what three-decimal truncation gives
        // Walks almost the whole exponent range in steps of 7. It starts among the subnormal
        // numbers, which lie below about 3.4E-4932, and ends at 1.2345E4930, still under LDBL_MAX.
        for (int exponent = -4940; exponent < 4932; exponent += 7)
            check(std::pow(10.0L, exponent) * 1.2345L);
        QVERIFY(checked > 0);
    }

    // Both columns are converted to the row's separator, so the typed text is read and the result
    // printed under the same one.
    void trunc3_data()
    {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("typed"); // read as the user's text, with a decimal comma
        QTest::addColumn<QString>("text");
        for (const QChar s : {QChar(u','), QChar(u'.')}) {
            auto row = [&](const char *name, const char *typed, const char *text) {
                QTest::addRow("%s %s", s == u',' ? "comma" : "point", name)
                    << s << inLocale(QString::fromLatin1(typed), s) << inLocale(QString::fromLatin1(text), s);
            };
            row("down", "2,9999", "2,999");
            row("toward zero", "-1,2345", "-1,234");
            // Truncating toward zero leaves a negative zero or zero, and either prints without a
            // sign.
            row("small negative loses its sign", "-0,0004", "0");
            row("whole", "5", "5");
            row("three thousandths", "0,003", "0,003");
            row("many decimals", "123,456789", "123,456");
            row("ten to the 15", "1e15", "1E15");
            row("above 10^15", "1,5e15", "1,5E15");
            // The extended values nearest these lie below them, and so do their products with 1000:
            // they still keep their thousandths.
            row("a thousandth", "0,001", "0,001");
            row("two thousandths", "0,002", "0,002");
            row("minus two thousandths", "-0,002", "-0,002");
            row("7,001", "7,001", "7,001");
            // Below a thousandth by less than a millionth of it: the thousandth.
            row("1,999999999999999 thousandths", "0,001999999999999999", "0,002");
            row("1,99999999999999 thousandths", "0,00199999999999999", "0,002");
            row("1,9999999 thousandths", "0,0019999999", "0,002");
            // The nearness rule works on the magnitude: 999999.99999999914 thousandths is within a
            // millionth of 1000000, so the result is -1000 and not -999,999.
            row("-999,999999999999 after many sums", "-999,99999999999914", "-1000");
            row("a ten-millionth below a large one", "801490408,0289999999", "801490408,029");
            // Below by more: truncated.
            row("1,999998 thousandths", "0,001999998", "0,001");
            // In thousandths this is 801490408028.999, short of the next whole one by 0.001, and
            // so it is cut. The row with ...0289999999 is short by only 0.0000001 and goes up.
            row("a millionth below a large one", "801490408,028999", "801490408,028");
            row("a hair above zero", "0,000000000000001", "0");
            row("a hair below zero", "-0,000000000000001", "0");
            // Fifteen digits whole, but 0,4 thousandth off: truncated.
            row("large y", "300993201081,4836", "300993201081,483");
        }
    }

    void trunc3()
    {
        QFETCH(QChar, separator);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        Extended value = 0;
        // The value comes from the reader and not from a literal, so it carries the same rounding
        // as a number typed by the user.
        QVERIFY(NumberText::read(typed, separator, value));
        QCOMPARE(NumberText::general(Trunc3(value), separator), text);
    }

    // The direct text of k thousandths is what the general format makes of Trunc3's value.
    void thousandthsAsTheGeneralFormat()
    {
        QRandomGenerator random(3);
        // Covers both zeros, counts with trailing zeros such as -1230 (-1,23), and sizes where the
        // result needs an exponent: 10^30 thousandths are 1E27.
        QList<Extended> ks = {0,
                              -0.0L,
                              1,
                              -1,
                              10,
                              999,
                              1000,
                              1001,
                              -1230,
                              999999999999999,
                              -999999999999999,
                              1e15L,
                              -1e15L,
                              1234567890123456789.0L,
                              1e30L};
        for (int i = 0; i < 200000; ++i) {
            // Drawing the bound first, from 2 to 2^49, spreads the values over all sizes. A single
            // wide range would give almost only large ones.
            const qint64 bound = qint64(1) << random.bounded(1, 50);
            ks << Extended(random.bounded(-bound, bound));
        }
        for (const QChar s : {QChar(u','), QChar(u'.')}) {
            for (const Extended k : ks) {
                const QString general = NumberText::general(k * 0.001L, s);
                // Texts for the message are built only after a mismatch, as the loop makes some
                // 400000 comparisons. Here QFAIL leaves the whole test at the first one.
                if (NumberText::thousandths(k, s) != general)
                    QFAIL(qPrintable(QStringLiteral("%1 thousandths: %2, not %3")
                                         .arg(double(k))
                                         .arg(NumberText::thousandths(k, s), general)));
            }
        }
    }

    void trunc3IsTheExtendedNextToTheThousandth()
    {
        // k * (the extended nearest 0.001), not k / 1000: 0.001L lies just below a thousandth.
        for (const qint64 k : {1LL, 7LL, 333LL, 2999LL, -1234LL, 1000000LL}) {
            // Goes 0.4 thousandth further from zero than k/1000, for either sign, so that
            // truncation has to come back to k: 7 gives 0.0074 and -1234 gives -1.2344.
            const Extended inside = Extended(k) / 1000 + (k < 0 ? -0.0004L : 0.0004L);
            QCOMPARE(Trunc3(inside), Extended(k) * 0.001L);
        }
    }

    // An operation is a word and its operands, split at the blanks by faults. An empty message
    // means that the computation has to finish without a fault.
    void faults_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("ln of zero") << "ln 0"
                                    << "Floating point division by zero";
        QTest::newRow("ln of a negative") << "ln -1"
                                          << "Invalid floating point operation";
        QTest::newRow("power of a negative") << "power -1 2"
                                             << "Invalid floating point operation";
        // The natural logarithm of LDBL_MAX is about 11356.5, so 11357 overflows and 11355 below
        // does not.
        QTest::newRow("exp out of range") << "exp 11357"
                                          << "Floating point overflow";
        // The operand itself is representable, but its product with 1000, 10^4933, is above
        // LDBL_MAX.
        QTest::newRow("trunc3 scaling") << "trunc3 1e4930"
                                        << "Floating point overflow";
        // Underflow is no fault: the result is simply 0, as exponentialAndLogarithm checks.
        QTest::newRow("very negative exp") << "exp -20000"
                                           << "";
        QTest::newRow("exp near the top") << "exp 11355"
                                          << "";
        // A zero base gives 0 for a negative exponent as well, without the division by zero that
        // ln 0 reports.
        QTest::newRow("power of zero") << "power 0 -1"
                                       << "";
        // The operand is subnormal, so this shows that such an operand raises no fault either.
        QTest::newRow("power of a tiny number") << "power 1e-4940 1"
                                                << "";
    }

    void faults()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        const QStringList parts = operation.split(u' ');
        // The result of read is ignored and v would stay 0 for a bad text, so operands in the
        // table have to be valid numbers with a decimal point.
        auto number = [](const QString &text) {
            Extended v = 0;
            NumberText::read(text, u'.', v);
            return v;
        };
        const QString fault = faultOf([&] {
            // Clears what earlier computations left behind. The operands are read after it, inside
            // the guarded call, so a fault raised while reading them would show up too.
            Ext::clearFaults();
            if (parts[0] == QLatin1String("ln"))
                Ext::ln(number(parts[1]));
            else if (parts[0] == QLatin1String("exp"))
                Ext::exp(number(parts[1]));
            else if (parts[0] == QLatin1String("power"))
                Power(number(parts[1]), number(parts[2]));
            else
                Trunc3(number(parts[1]));
        });
        QCOMPARE(fault, message);
        // A fault is reported once: the next computation starts clean.
        QCOMPARE(faultOf([] { Trunc3(1); }), QString());
    }

    // The operation also carries the base: "power2", "power0" and "power-0" stand for the bases 2,
    // 0 and negative zero, and value is then the exponent.
    void exponentialAndLogarithm_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Extended>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("e^0") << "exp" << 0.0L << "1";
        QTest::newRow("e^1") << "exp" << 1.0L << "2,71828182845905";
        QTest::newRow("e^-1") << "exp" << -1.0L << "0,367879441171442";
        QTest::newRow("e^100") << "exp" << 100.0L << "2,68811714181614E43";
        QTest::newRow("e^-20000") << "exp" << -20000.0L << "0";
        QTest::newRow("ln 1") << "ln" << 1.0L << "0";
        QTest::newRow("ln 2") << "ln" << 2.0L << "0,693147180559945";
        QTest::newRow("ln 10^-3") << "ln" << 0.001L << "-6,90775527898214";
        QTest::newRow("2^10") << "power2" << 10.0L << "1024";
        // With 15 digits the root of 2 is 1,41421356237310; the final zero is dropped, which
        // leaves 14.
        QTest::newRow("2^0,5") << "power2" << 0.5L << "1,4142135623731";
        QTest::newRow("2^0") << "power2" << 0.0L << "1";
        // Power returns 0 here, unlike the C library's pow, which gives 1 for 0^0.
        QTest::newRow("0^0") << "power0" << 0.0L << "0";
        QTest::newRow("0^-1") << "power0" << -1.0L << "0";
        QTest::newRow("-0^2") << "power-0" << 2.0L << "0";
    }

    void exponentialAndLogarithm()
    {
        QFETCH(QString, operation);
        QFETCH(Extended, value);
        QFETCH(QString, text);
        Ext::clearFaults();
        Extended result = 0;
        if (operation == QLatin1String("exp"))
            result = Ext::exp(value);
        else if (operation == QLatin1String("ln"))
            result = Ext::ln(value);
        else if (operation == QLatin1String("power2"))
            result = Power(2, value);
        else if (operation == QLatin1String("power0"))
            result = Power(0, value);
        else
            result = Power(-0.0L, value);
        QCOMPARE(NumberText::general(result, u','), text);
    }

    void commaToPoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one comma") << "2,5"
                                   << "2.5";
        // Only the first comma is replaced, so the second one has to survive.
        QTest::newRow("only the first") << "1,5,5"
                                        << "1.5,5";
        QTest::newRow("none") << "1e3"
                              << "1e3";
        QTest::newRow("blanks and zeros kept") << " 2,50 "
                                               << " 2.50 ";
        QTest::newRow("scientific") << "1,5E15"
                                    << "1.5E15";
        QTest::newRow("empty") << ""
                               << "";
    }

    void commaToPoint()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Changes its argument in place, so the fetched text is both input and result.
        CommaToPoint(text);
        QCOMPARE(text, expected);
    }
};

// A core application is enough, since no test here creates a window.
QTEST_GUILESS_MAIN(TestArithmetic)
#include "tst_arithmetic.moc"
