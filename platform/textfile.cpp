#include "textfile.h"

#include "apperror.h"
#include "cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace TextFile {

QString fromBytes(QByteArrayView bytes)
{
    QString text = Cp1251::decode(bytes);
    // Normalise in place: CR LF -> '\n', lone CR -> '\n'.
    QChar *begin = text.data();
    QChar *out = begin;
    const QChar *end = begin + text.size();
    for (const QChar *in = begin; in != end; ++in) {
        if (*in == u'\r') {
            *out++ = u'\n';
            if (in + 1 != end && in[1] == u'\n')
                ++in;
        } else {
            *out++ = *in;
        }
    }
    text.truncate(out - begin);
    return text;
}

QByteArray toBytes(QStringView text)
{
    const qsizetype bad = Cp1251::firstUnencodable(text);
    if (bad >= 0) {
        const QStringView before = text.first(bad);
        const qsizetype line = before.count(u'\n') + 1;
        const qsizetype column = bad - (before.lastIndexOf(u'\n') + 1) + 1;
        const QString code = QString::number(text[bad].unicode(), 16).toUpper().rightJustified(4, u'0');
        throw AppError(QStringLiteral("Строка %1, столбец %2: символ U+%3 нельзя записать в кодировке "
                                      "Windows-1251. Файл не сохранён")
                           .arg(line)
                           .arg(column)
                           .arg(code));
    }
    const QByteArray single = Cp1251::encode(text);
    const qsizetype breaks = single.count('\n');
    QByteArray bytes;
    bytes.reserve(single.size() + breaks);
    for (char c : single) {
        if (c == '\n')
            bytes.append('\r');
        bytes.append(c);
    }
    return bytes;
}

QString read(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file %1").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("Cannot open file %1").arg(path));
    return fromBytes(bytes);
}

void write(const QString &path, QStringView text)
{
    const QByteArray bytes = toBytes(text);
    QSaveFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot create file %1").arg(path));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Cannot write file %1: %2").arg(path, file.errorString()));
}

} // namespace TextFile
