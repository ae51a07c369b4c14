/*
 * Reads decimal numbers by hand, requiring the whole text to be a number. On failure both
 * functions return false and leave the value untouched.
 */
#include "number_text.hpp"

#include <algorithm>
#include <cmath>

namespace gpss {

bool parseReal(std::string_view text, double &value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double result = 0;
    int digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        result = result * 10 + (text[i++] - '0');
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            result += (text[i++] - '0') * scale;
            scale /= 10;
            ++digits;
        }
    }
    // Digits on either side of the point will do, so 5. and .5 pass but a lone point does not.
    if (digits == 0)
        return false;
    // An exponent: 1.5E3, 25e-2.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        int exponent = 0;
        int exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // The cap keeps a long exponent from overflowing int.
            exponent = std::min(exponent * 10 + (text[i++] - '0'), 1000);
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
        // Zero is skipped because 0e999 would multiply 0 by infinity and give NaN.
        if (result != 0)
            result *= std::pow(10.0, negativeExponent ? -exponent : exponent);
    }
    // Written as a negated comparison so that NaN is refused along with values above 1e15.
    if (i != text.size() || !(result <= 1e15))
        return false;
    value = negative ? -result : result;
    return true;
}

bool parseInteger(std::string_view text, std::int64_t &value, bool &tooLarge)
{
    tooLarge = false;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    std::int64_t result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        // Growth stops past the limit, so the result can't overflow, but the remaining characters
        // are still checked to be digits.
        if (result <= 2147483647)
            result = result * 10 + (text[i] - '0');
    }
    // Too large a number still returns true, with value incomplete, so callers must check
    // tooLarge. The limit is on the magnitude: -2147483648 is too large as well.
    if (result > 2147483647)
        tooLarge = true;
    value = negative ? -result : result;
    return true;
}

} // namespace gpss
