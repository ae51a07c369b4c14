#include "json_writer.hpp"

#include <cmath>
#include <cstdio>

namespace gpss {
namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when the bytes there are not one.
std::size_t utf8Length(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    else
        return 0;
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) >= 0xA0) ||
        (c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90))
        return 0;
    return n;
}

} // namespace

void JsonWriter::separate()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_)
        text_ += ',';
    first_ = false;
}

void JsonWriter::open(char bracket)
{
    separate();
    text_ += bracket;
    first_ = true;
}

void JsonWriter::close(char bracket)
{
    text_ += bracket;
    first_ = false;
}

JsonWriter &JsonWriter::beginObject()
{
    open('{');
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    close('}');
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    open('[');
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    close(']');
    return *this;
}

JsonWriter &JsonWriter::key(std::string_view name)
{
    value(name);
    text_ += ':';
    afterKey_ = true;
    return *this;
}

JsonWriter &JsonWriter::value(std::int64_t v)
{
    separate();
    text_ += std::to_string(v);
    return *this;
}

JsonWriter &JsonWriter::value(double v)
{
    if (!std::isfinite(v))
        return null();
    separate();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    text_ += buffer;
    return *this;
}

JsonWriter &JsonWriter::value(bool v)
{
    separate();
    text_ += v ? "true" : "false";
    return *this;
}

JsonWriter &JsonWriter::null()
{
    separate();
    text_ += "null";
    return *this;
}

JsonWriter &JsonWriter::value(std::string_view text)
{
    separate();
    text_ += '"';
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            text_ += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        const char c = text[i];
        if (n > 1) {
            text_.append(text.substr(i, n));
        } else if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            text_ += buffer;
        } else {
            text_ += c;
        }
        i += n;
    }
    text_ += '"';
    return *this;
}

} // namespace gpss
