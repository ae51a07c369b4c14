/*
 * Converts between single bytes and UTF-16 characters using tables built at compile time. Decoding
 * is one lookup per byte, while encoding tests the ASCII and Cyrillic ranges first and then
 * searches the 64 irregular entries. Both directions rest on kUpperHalf, so they stay inverse only
 * while its entries are distinct and lie outside those two ranges.
 */
#include "cp1251.h"

#include <array>

namespace {

// Characters of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// The character of every byte, for decoding at memory speed.
struct DecodeTable
{
    char16_t chars[256];
    constexpr DecodeTable() : chars()
    {
        // For example, 0xC5 gives 0x0410 + 5 = U+0415, and 0x88 gives kUpperHalf[8] = U+20AC.
        for (int b = 0; b < 256; ++b)
            chars[b] = b < 0x80    ? char16_t(b)
                       : b >= 0xC0 ? char16_t(0x0410 + (b - 0xC0))
                                   : kUpperHalf[b - 0x80];
    }
};
constexpr DecodeTable kDecode;

// Byte of a character, or -1 when the code page has none.
int toByte(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0x0410 && c <= 0x044F)
        return 0xC0 + (c - 0x0410);
    for (int i = 0; i < int(kUpperHalf.size()); ++i) {
        if (kUpperHalf[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

namespace Cp1251 {

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    // Read as unsigned, because a plain char may be signed and bytes from 0x80 up would then index
    // before the table.
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = kDecode.chars[in[i]];
    return text;
}

char16_t charOf(unsigned char byte)
{
    return kDecode.chars[byte];
}

qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (toByte(text[i].unicode()) < 0)
            return i;
    }
    return -1;
}

QByteArray encode(QStringView text)
{
    // One byte per UTF-16 unit, so the size is known up front; a surrogate pair becomes two
    // question marks.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (QChar c : text) {
        const int b = toByte(c.unicode());
        *out++ = char(b < 0 ? '?' : b);
    }
    return bytes;
}

} // namespace Cp1251
