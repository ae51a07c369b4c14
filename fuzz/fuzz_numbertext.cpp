// The wizard's number reading: any text either is refused or reads to a finite value whose general
// form reads back and formats the same; any finite value's general form reads back the same way.
#include "numbertext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The general form of value reads back, and formats again to the same text.
void checkFormatReadsBack(Extended value, QChar separator)
{
    const QString text = NumberText::general(value, separator);
    Extended again = 0;
    require(NumberText::read(text, separator, again));
    require(NumberText::general(again, separator) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QChar separator = (data[0] & 1) ? u',' : u'.';
    ++data;
    --size;

    // The bytes as a bit pattern of an extended value, when they are one of a finite number.
    if (size >= sizeof(Extended)) {
        Extended raw;
        std::memcpy(&raw, data, sizeof raw);
        raw = raw * 1.0L; // non-canonical encodings become NaN here
        if (std::isfinite(raw))
            checkFormatReadsBack(raw, separator);
    }

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Extended value = 0;
    if (NumberText::read(text, separator, value)) {
        require(std::isfinite(value));
        checkFormatReadsBack(value, separator);
    }
    QString statementForm = text;
    CommaToPoint(statementForm);
    require(statementForm.size() == text.size());
    return 0;
}
