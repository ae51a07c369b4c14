/*
 * Writes and reads the recovery format: a magic line, one line of compact JSON, then the text's
 * UTF-8 bytes. The header's byte count is worked out without encoding the text, and decode()
 * compares it with what follows the header, so utf8Size() must agree exactly with toUtf8().
 */
#include "recoveryrecord.h"

#include "apperror.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace RecoveryRecord {
namespace {

const QByteArray kMagic = QByteArrayLiteral("ZELVAR RECOVERY 1\n");

} // namespace

// Walks the UTF-16 units: "aЖ€" counts 1 + 2 + 3 = 6 bytes, and a surrogate pair counts 4 for its
// two units.
qsizetype utf8Size(QStringView text)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            size += 4;
            ++i;
        } else if (c.isSurrogate()) {
            size += 1; // a lone one becomes "?"
        } else {
            size += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
    }
    return size;
}

QByteArray header(const Record &record)
{
    QJsonObject fields;
    fields.insert(QStringLiteral("path"), record.path);
    fields.insert(QStringLiteral("time"), record.time.toUTC().toString(Qt::ISODateWithMs));
    fields.insert(QStringLiteral("caret"), record.caret);
    fields.insert(QStringLiteral("bytes"), double(utf8Size(record.text)));
    return kMagic + QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray encode(const Record &record)
{
    return header(record) + record.text.toUtf8();
}

Record decode(QByteArrayView bytes)
{
    if (!bytes.startsWith(kMagic))
        throw AppError(QStringLiteral("это не файл восстановления"));
    const QByteArrayView rest = bytes.sliced(kMagic.size());
    // JSON escapes line breaks inside strings, so the first one ends the header even if the path
    // contains one.
    const qsizetype end = rest.indexOf('\n');
    if (end < 0)
        throw AppError(QStringLiteral("заголовок оборван"));
    QJsonParseError error{};
    const QJsonDocument header = QJsonDocument::fromJson(rest.first(end).toByteArray(), &error);
    const QJsonObject fields = header.object();
    if (error.error != QJsonParseError::NoError || !fields.value(QStringLiteral("bytes")).isDouble() ||
        !fields.value(QStringLiteral("path")).isString())
        throw AppError(QStringLiteral("заголовок повреждён"));
    const QByteArrayView text = rest.sliced(end + 1);
    const auto expected = qint64(fields.value(QStringLiteral("bytes")).toDouble(-1));
    // Both a shorter and a longer text are refused.
    if (expected != text.size())
        throw AppError(QStringLiteral("текст записан не весь: %1 байт из %2").arg(text.size()).arg(expected));
    Record record;
    record.path = fields.value(QStringLiteral("path")).toString();
    // Time and caret are not required: a missing time gives an invalid QDateTime, a missing caret
    // 0.
    record.time = QDateTime::fromString(fields.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    record.caret = fields.value(QStringLiteral("caret")).toInt();
    record.text = QString::fromUtf8(text);
    return record;
}

} // namespace RecoveryRecord
