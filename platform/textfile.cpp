#include "textfile.h"

#include "apperror.h"
#include "cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// Decodes code page 1251 into a document text, turning CR LF, CR and LF into '\n'; fed chunk by
// chunk, so a CR at the end of one chunk and an LF at the start of the next make one break.
class Decoder
{
public:
    explicit Decoder(qsizetype expected) : m_text(expected, Qt::Uninitialized) { adviseLargeBuffer(); }

    void feed(QByteArrayView bytes)
    {
        if (m_used + bytes.size() > m_text.size()) {
            m_text.resize(m_used + bytes.size());
            adviseLargeBuffer();
        }
        char16_t *const begin = reinterpret_cast<char16_t *>(m_text.data());
        char16_t *out = begin + m_used;
        const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
        const auto *end = in + bytes.size();
        if (m_afterCr && in != end && *in == '\n')
            ++in;
        m_afterCr = false;
        while (in != end) {
            const unsigned char b = *in++;
            if (b == '\r') {
                *out++ = u'\n';
                if (in == end)
                    m_afterCr = true;
                else if (*in == '\n')
                    ++in;
            } else {
                *out++ = Cp1251::charOf(b);
            }
        }
        m_used = out - begin;
    }

    QString take()
    {
        m_text.truncate(m_used);
        return std::move(m_text);
    }

private:
    // A report can be tens of megabytes: ask for huge pages, which spares the kernel most of the page
    // faults of filling the buffer.
    void adviseLargeBuffer()
    {
#ifdef Q_OS_LINUX
        constexpr uintptr_t page = 4096;
        const auto first = reinterpret_cast<uintptr_t>(m_text.data());
        const auto last = first + uintptr_t(m_text.size()) * sizeof(QChar);
        const uintptr_t from = (first + page - 1) & ~(page - 1);
        const uintptr_t to = last & ~(page - 1);
        if (to > from + (2u << 20))
            madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
    }

    QString m_text;
    qsizetype m_used = 0;
    bool m_afterCr = false;
};

} // namespace

namespace TextFile {

QString fromBytes(QByteArrayView bytes)
{
    Decoder decoder(bytes.size());
    decoder.feed(bytes);
    return decoder.take();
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
    if (file.size() > maxFileSize) {
        constexpr qint64 mb = 1024 * 1024;
        throw AppError(QStringLiteral("Файл %1 слишком велик (%2 МБ): открываются файлы не больше %3 МБ")
                           .arg(path)
                           .arg((file.size() + mb - 1) / mb)
                           .arg(maxFileSize / mb));
    }
    QString text;
    if (!read(file, 1 << 20, text))
        throw AppError(QStringLiteral("Cannot open file %1").arg(path));
    const QStringView view(text);
    qsizetype lineStart = 0;
    for (qsizetype line = 1;; ++line) {
        const qsizetype end = view.indexOf(u'\n', lineStart);
        if ((end < 0 ? view.size() : end) - lineStart > maxLineLength)
            throw AppError(QStringLiteral("Файл %1 не открыт: в строке %2 больше %3 символов")
                               .arg(path)
                               .arg(line)
                               .arg(maxLineLength));
        if (end < 0)
            break;
        lineStart = end + 1;
    }
    return text;
}

bool read(QIODevice &device, qsizetype chunkSize, QString &text)
{
    // Read in chunks straight into the text: no second copy of a large file in memory.
    Decoder decoder(std::max<qint64>(device.size() - device.pos(), 0));
    QByteArray chunk(std::max<qsizetype>(chunkSize, 1), Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        decoder.feed(QByteArrayView(chunk.constData(), n));
    }
    text = decoder.take();
    return true;
}

void write(const QString &path, QStringView text)
{
    const QByteArray bytes = toBytes(text);
    QSaveFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot create file %1").arg(path));
    // The write must be seen through before the commit: QSaveFile's commit reports success when
    // only its last flush fails (a full disk), and puts a cut file in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw AppError(
            QStringLiteral("Не удаётся записать файл %1 (%2): файл остался прежним").arg(path, why));
    }
    if (!file.commit())
        throw AppError(QStringLiteral("Не удаётся записать файл %1 (%2): файл остался прежним")
                           .arg(path, file.errorString()));
}

} // namespace TextFile
