#include "cp1251.h"

#include "cp1251_table.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace gpssrept {
namespace {

char toCp1251(char32_t cp)
{
    unsigned char byte = 0;
    return gpss_cp1251::fromUnicode(cp, byte) ? static_cast<char>(byte) : '?';
}

// Decodes one code point at `pos`, advancing it; nullopt (and one byte consumed) on malformed input.
std::optional<char32_t> decodeOne(std::string_view s, std::size_t &pos)
{
    const auto lead = static_cast<std::uint8_t>(s[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (pos + extra > s.size())
        return std::nullopt;
    for (int i = 0; i < extra; ++i) {
        const auto b = static_cast<std::uint8_t>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += extra;
    constexpr char32_t minForLength[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt; // overlong forms and surrogates are not text
    return cp;
}

} // namespace

std::string utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = decodeOne(utf8, pos);
        out.push_back(cp ? toCp1251(*cp) : '?');
    }
    return out;
}

} // namespace gpssrept
