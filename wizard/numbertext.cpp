#include "numbertext.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace NumberText {
namespace {

// strtold_l in the "C" locale: the separator has already been turned into a point.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A value rounded to 15 significant digits: digits * 10^(exponent - 14), 10^14 <= digits < 10^15.
struct Rounded
{
    std::uint64_t digits = 0;
    int exponent = 0;
};

constexpr std::uint64_t kLow = 100000000000000ULL; // 10^14
constexpr std::uint64_t kHigh = 10 * kLow;         // 10^15

__extension__ typedef unsigned __int128 U128;

U128 power10(int n)
{
    U128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Exact integer rounding of a positive normal extended value, ties to even. False where the
// numbers would not fit into 128 bits; the slow road takes those.
bool roundFast(Extended value, Rounded &out)
{
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t mantissa;
    std::uint16_t signExponent;
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    const int biased = signExponent & 0x7fff;
    if (biased == 0 || biased == 0x7fff || !(mantissa >> 63))
        return false;
    const int e2 = biased - 16383 - 63; // value = mantissa * 2^e2

    // The decimal exponent from the binary one: exact or one too low.
    int exponent = static_cast<int>(std::floor((e2 + 63) * 0.30102999566398119521));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int k = exponent - 14; // digits = value / 10^k
        U128 quotient, remainder, divisor;
        if (k >= 0) {
            if (e2 >= 0) {
                if (e2 > 63 || k > 38)
                    return false;
                const U128 scaled = U128(mantissa) << e2;
                divisor = power10(k);
                quotient = scaled / divisor;
                remainder = scaled % divisor;
            } else {
                if (-e2 > 63 || k > 19)
                    return false;
                divisor = power10(k) << -e2;
                quotient = mantissa / divisor;
                remainder = mantissa % divisor;
            }
        } else {
            if (-k > 19 || e2 >= 0 || -e2 > 127)
                return false;
            const U128 scaled = U128(mantissa) * power10(-k);
            const int shift = -e2;
            divisor = U128(1) << shift;
            quotient = scaled >> shift;
            remainder = scaled & (divisor - 1);
        }
        if (quotient >= kHigh) {
            ++exponent;
            continue;
        }
        if (quotient < kLow) {
            --exponent;
            continue;
        }
        const U128 twice = remainder * 2; // remainder < divisor < 2^127
        if (twice > divisor || (twice == divisor && (quotient & 1)))
            ++quotient;
        if (quotient == kHigh) {
            quotient = kLow;
            ++exponent;
        }
        out.digits = static_cast<std::uint64_t>(quotient);
        out.exponent = exponent;
        return true;
    }
    return false;
}

// The library's correctly rounded scientific form, for what the fast road does not take.
Rounded roundSlow(Extended value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    *result.ptr = '\0';
    Rounded out;
    const char *p = buffer;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            out.digits = out.digits * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    if (*p == 'e')
        out.exponent = std::atoi(p + 1);
    return out;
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
            digits = true;
            plain += static_cast<char>(c.unicode());
        } else if (c == separator && !separatorSeen) {
            separatorSeen = true;
            plain += '.';
        } else {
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
        if (!exponentDigits)
            return false;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return false;
    const Extended result = strtold_l(plain.c_str(), nullptr, cLocale());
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
    Rounded r;
    if (!roundFast(magnitude, r))
        r = roundSlow(magnitude);

    char digits[16];
    std::uint64_t d = r.digits;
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
        const auto written = std::to_chars(exponent, exponent + sizeof exponent, e < 0 ? -e : e);
        for (const char *p = exponent; p != written.ptr; ++p)
            out[n++] = static_cast<char16_t>(*p);
    }
    return QString(reinterpret_cast<const QChar *>(out), n);
}

} // namespace NumberText

void CommaToPoint(QString &s)
{
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0)
        s[comma] = u'.';
}
