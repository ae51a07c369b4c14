#include "recoveryrecord.h"

#include "apperror.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace RecoveryRecord {
namespace {

const QByteArray kMagic = QByteArrayLiteral("ZELVAR RECOVERY 1\n");

} // namespace

QByteArray encode(const Record &record)
{
    const QByteArray text = record.text.toUtf8();
    QJsonObject header;
    header.insert(QStringLiteral("path"), record.path);
    header.insert(QStringLiteral("time"), record.time.toUTC().toString(Qt::ISODateWithMs));
    header.insert(QStringLiteral("caret"), record.caret);
    header.insert(QStringLiteral("bytes"), double(text.size()));
    const QByteArray headerLine = QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n';
    QByteArray bytes;
    bytes.reserve(kMagic.size() + headerLine.size() + text.size());
    bytes.append(kMagic).append(headerLine).append(text);
    return bytes;
}

Record decode(QByteArrayView bytes)
{
    if (!bytes.startsWith(kMagic))
        throw AppError(QStringLiteral("это не файл восстановления"));
    const QByteArrayView rest = bytes.sliced(kMagic.size());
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
    if (expected != text.size())
        throw AppError(QStringLiteral("текст записан не весь: %1 байт из %2").arg(text.size()).arg(expected));
    Record record;
    record.path = fields.value(QStringLiteral("path")).toString();
    record.time = QDateTime::fromString(fields.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    record.caret = fields.value(QStringLiteral("caret")).toInt();
    record.text = QString::fromUtf8(text);
    return record;
}

} // namespace RecoveryRecord
