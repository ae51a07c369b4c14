/*
 * Turns typed text into extended numbers and extended numbers back into text with a given decimal
 * separator. Reading checks the text character by character while building a plain copy, so the
 * library parser only sees text already known to be a number. Writing takes two routes: general
 * lays out the digits that roundTo15Digits yields, while thousandths works in whole-number
 * arithmetic and hands magnitudes from 10^15 up to general. CommaToPoint stands apart and edits a
 * string in place.
 */
#include "numbertext.h"

#include "decimalrounding.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <locale.h>
#include <string>

namespace NumberText {
namespace {

// strtold_l in the "C" locale: the separator has already been turned into a point.
locale_t cLocale()
{
    // Created on the first call and kept for the life of the process, so parsing does not depend
    // on the locale the application has set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

bool isDigit(QChar c)
{
    // Only the ASCII digits count. QChar::isDigit would also accept digits of other scripts, which
    // the casts to char in read would garble.
    return c >= u'0' && c <= u'9';
}

} // namespace

bool read(const QString &text, QChar separator, Extended &value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    std::string plain;
    plain.reserve(static_cast<std::size_t>(n) + 2);
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        plain += static_cast<char>(text[i++].unicode());
    bool digits = false;
    bool separatorSeen = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            // One digit on either side of the separator is enough: ",5" and "5," pass, a lone ","
            // does not.
            digits = true;
            plain += static_cast<char>(c.unicode());
        } else if (c == separator && !separatorSeen) {
            separatorSeen = true;
            plain += '.';
        } else {
            // A second separator or any stray character ends the number here; the check for
            // leftover text at the end then rejects it.
            break;
        }
    }
    if (!digits)
        return false;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            plain += static_cast<char>(text[i++].unicode());
        bool exponentDigits = false;
        for (; i < n && isDigit(text[i]); ++i) {
            exponentDigits = true;
            plain += static_cast<char>(text[i].unicode());
        }
        // Without this "1E" would be read as 1, because strtold_l simply stops before an
        // incomplete exponent.
        if (!exponentDigits)
            return false;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return false;
    const Extended result = strtold_l(plain.c_str(), nullptr, cLocale());
    // Overflow comes back as infinity. The caller's value is assigned only after this last check,
    // so a failed read leaves it unchanged.
    if (std::isinf(result))
        return false;
    value = result;
    return true;
}

QString general(Extended value, QChar separator)
{
    if (value == 0)
        return QStringLiteral("0");
    const bool negative = std::signbit(value);
    const Extended magnitude = negative ? -value : value;
    const Decimal15 r = roundTo15Digits(magnitude);

    char digits[16];
    std::uint64_t d = r.digits;
    // Filled from the last digit to the first, so digits[0] is the leading one. For 1.5 the array
    // holds 1, 5 and thirteen zeros, and count drops to 2.
    for (int i = 14; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + d % 10);
        d /= 10;
    }
    int count = 15;
    while (count > 1 && digits[count - 1] == '0')
        --count;

    // Built in a buffer and copied once: the wizard keeps many thousands of these texts.
    char16_t out[40];
    int n = 0;
    const char16_t sep = separator.unicode();
    if (negative)
        out[n++] = u'-';
    const int e = r.exponent;
    if (e >= -4 && e <= 14) {
        if (e >= 0) {
            // Places beyond the kept digits are written as zeros: 150 has count 2 and exponent 2,
            // so its last 0 comes from here.
            for (int i = 0; i <= e; ++i)
                out[n++] = static_cast<char16_t>(i < count ? digits[i] : '0');
            if (count > e + 1) {
                out[n++] = sep;
                for (int i = e + 1; i < count; ++i)
                    out[n++] = static_cast<char16_t>(digits[i]);
            }
        } else {
            out[n++] = u'0';
            out[n++] = sep;
            // The first digit stands at decimal place -e, so -e - 1 zeros precede it: 0.005 has e
            // = -3 and gets two.
            for (int i = 0; i < -e - 1; ++i)
                out[n++] = u'0';
            for (int i = 0; i < count; ++i)
                out[n++] = static_cast<char16_t>(digits[i]);
        }
    } else {
        out[n++] = static_cast<char16_t>(digits[0]);
        if (count > 1) {
            out[n++] = sep;
            for (int i = 1; i < count; ++i)
                out[n++] = static_cast<char16_t>(digits[i]);
        }
        out[n++] = u'E';
        if (e < 0)
            out[n++] = u'-';
        char exponent[8];
        // to_chars writes no terminator, so written.ptr marks the end of the exponent's digits.
        const auto written = std::to_chars(exponent, exponent + sizeof exponent, e < 0 ? -e : e);
        for (const char *p = exponent; p != written.ptr; ++p)
            out[n++] = static_cast<char16_t>(*p);
    }
    return QString(reinterpret_cast<const QChar *>(out), n);
}

QString thousandths(Extended k, QChar separator)
{
    // The product is within 2^-63 of k / 1000, relatively, far inside half a unit of the 15th digit.
    if (!(std::fabs(k) < 1e15L))
        return general(k * 0.001L, separator);
    if (k == 0)
        return QStringLiteral("0");
    const bool negative = k < 0;
    // Exact for a whole k, since anything below 10^15 fits easily into 64 bits.
    auto magnitude = static_cast<std::uint64_t>(negative ? -k : k);
    char16_t out[24];
    // The text is built backwards from the end of the buffer, with n the index of its first
    // character. At most 17 characters are needed: a sign, 12 whole digits, the separator and 3
    // decimals.
    int n = sizeof out / sizeof out[0];
    std::uint64_t fraction = magnitude % 1000;
    magnitude /= 1000;
    if (fraction != 0) {
        // Counts the decimals still to be written, so that inner zeros survive. For k = 1050 the
        // fraction 50 becomes 5 with digits = 2, which gives "05" and the text "1,05".
        int digits = 3;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (; digits > 0; --digits) {
            out[--n] = static_cast<char16_t>(u'0' + fraction % 10);
            fraction /= 10;
        }
        out[--n] = separator.unicode();
    }
    // Runs at least once, so that k = 5 gets its leading zero: "0,005".
    do {
        out[--n] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        out[--n] = u'-';
    return QString(reinterpret_cast<const QChar *>(out + n),
                   static_cast<qsizetype>(sizeof out / sizeof out[0]) - n);
}

} // namespace NumberText

void CommaToPoint(QString &s)
{
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0)
        s[comma] = u'.';
}
