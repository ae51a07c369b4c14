#pragma once
// Code page 1251, the one table for the simulator (reading models) and the report program (writing
// reports). Bytes 0xC0..0xFF are the contiguous Cyrillic letters U+0410..U+044F; this table holds
// the code points of bytes 0x80..0xBF. Byte 0x98 is undefined in the code page: it reads as
// U+FFFD (the replacement character) and nothing is written as it.
#include <cstdint>

namespace gpss_cp1251 {

constexpr char32_t kUndefined = 0xFFFD;

constexpr char32_t kHighHalf[64] = {
    0x0402,     0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC,     0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    kUndefined, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0,     0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401,     0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0,     0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451,     0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// The code point of a byte.
constexpr char32_t toUnicode(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return kHighHalf[byte - 0x80];
}

// The byte of a code point; false when the code page cannot hold it.
constexpr bool fromUnicode(char32_t cp, unsigned char &byte)
{
    if (cp < 0x80) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    if (cp >= 0x0410 && cp <= 0x044F) {
        byte = static_cast<unsigned char>(0xC0 + (cp - 0x0410));
        return true;
    }
    if (cp == kUndefined)
        return false;
    for (unsigned i = 0; i < 64; ++i) {
        if (kHighHalf[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace gpss_cp1251
