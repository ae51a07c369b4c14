#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Code page 1251 without loss: every byte maps to one character and back. The one byte the code
// page leaves undefined (0x98) maps to U+0098, so no byte value is ever lost on a round trip.
namespace Cp1251 {

QString decode(QByteArrayView bytes);
char16_t charOf(unsigned char byte);

// Index of the first character that the code page can't hold, or -1.
qsizetype firstUnencodable(QStringView text);

// Characters the code page can't hold become '?'; callers that must not lose text check
// firstUnencodable first.
QByteArray encode(QStringView text);

} // namespace Cp1251
