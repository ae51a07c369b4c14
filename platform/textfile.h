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

// The largest file read: beyond it an editor window would take minutes and gigabytes to show it.
constexpr qint64 maxFileSize = qint64(100) * 1024 * 1024;

// The longest line read: the text control lays a line out whole, and a line of a million characters
// (a file of zeros, say) would take it seconds for every key typed.
constexpr qsizetype maxLineLength = 100000;

// Reads a whole file; throws AppError "Cannot open file <path>" when it can't be read, and says so
// when it is larger than maxFileSize (before reading any of it) or has a line longer than
// maxLineLength.
QString read(const QString &path);

// Reads the rest of an open device as read(path) does, chunkSize bytes at a time; a CR LF split
// between two chunks is still one break. False when the device fails to read.
bool read(QIODevice &device, qsizetype chunkSize, QString &text);

// Writes a whole file through a temporary file in the same folder renamed over the target, so the
// target is either as it was or wholly new. Throws AppError and writes nothing when the text can't
// be encoded or the file can't be created; a write that fails (a full disk) leaves the old file as it was.
void write(const QString &path, QStringView text);

} // namespace TextFile
