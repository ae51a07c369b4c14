// Code page 1251 text loading: every byte string decodes and encodes back unchanged, and the line
// breaks (CR LF, LF, CR) come out the same whether the bytes are decoded at once or read in small
// chunks, a CR LF split between two chunks included. Saving writes every break back as CR LF.
#include "cp1251.h"
#include "textfile.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The line-break rules, written the plain way.
QString expectedText(const QByteArray &bytes)
{
    QString text = Cp1251::decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype chunkSize = 1 + data[0] % 16;
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QString decoded = Cp1251::decode(bytes);
    require(decoded.size() == bytes.size());
    require(Cp1251::firstUnencodable(decoded) == -1);
    require(Cp1251::encode(decoded) == bytes);

    const QString expected = expectedText(bytes);
    require(TextFile::fromBytes(bytes) == expected);

    QBuffer device(&bytes);
    require(device.open(QIODevice::ReadOnly));
    QString read;
    require(TextFile::read(device, chunkSize, read));
    require(read == expected);

    const QByteArray saved = TextFile::toBytes(expected);
    QByteArray crlf = Cp1251::encode(expected);
    crlf.replace("\n", "\r\n");
    require(saved == crlf);
    require(TextFile::fromBytes(saved) == expected);
    return 0;
}
