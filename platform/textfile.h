#pragma once

#include <QString>
#include <QStringView>

class QIODevice;

// Documents on disk: plain text in code page 1251 with CR LF line breaks. In memory a document is a
// QString whose lines are separated by '\n'.
namespace TextFile {

// Bytes of a file to document text: CR LF, LF alone and CR alone each become one '\n'.
QString fromBytes(QByteArrayView bytes);

// Document text to bytes: each '\n' becomes CR LF. Throws AppError naming the line and column of the
// first character that code page 1251 can't hold.
QByteArray toBytes(QStringView text);

// Reads a whole file; throws AppError "Cannot open file <path>" when it can't be read.
QString read(const QString &path);

// Reads the rest of an open device as read(path) does, chunkSize bytes at a time; a CR LF split
// between two chunks is still one break. False when the device fails to read.
bool read(QIODevice &device, qsizetype chunkSize, QString &text);

// Writes a whole file through a temporary file in the same folder renamed over the target, so the
// target is either as it was or wholly new. Throws AppError and writes nothing when the text can't
// be encoded or the file can't be written.
void write(const QString &path, QStringView text);

} // namespace TextFile
