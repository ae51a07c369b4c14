#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

// What a recovery file holds of an unsaved document: its text in UTF-8 (so characters code page
// 1251 can't hold are kept too), after a one-line header with the document's path (empty for an
// unnamed one), the time of the write, the caret and the text's length in bytes. The length tells
// a whole record from a cut one.
namespace RecoveryRecord {

struct Record
{
    QString path;
    QDateTime time;
    int caret = 0;
    QString text; // '\n' between lines
};

QByteArray encode(const Record &record);
// The part before the text (the text's own bytes follow it): a large text can then be written in
// pieces, without a second whole copy of it in memory.
QByteArray header(const Record &record);
// The length of text in UTF-8.
qsizetype utf8Size(QStringView text);

// Throws AppError saying what is wrong when bytes are no whole record.
Record decode(QByteArrayView bytes);

} // namespace RecoveryRecord
