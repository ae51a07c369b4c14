/*
 * Assembles the statement's text from the dialog's fields and the point table. header and body
 * produce the two parts independently; text and documentText each join them, differing in how line
 * breaks are represented.
 */
#include "statement.h"

namespace FunctionStatement {

QString header(const Fields &fields)
{
    return fields.name + u' ' + fields.word + u' ' + fields.argument + fields.argumentName + u',' +
           fields.type + QString::number(fields.pointCount);
}

QString body(const PointTable &table, int pointCount)
{
    // Sized first and written in place: a statement holds up to 65535 pairs.
    qsizetype size = 0;
    // Turning a comma into a point keeps the length, so the stored sizes can be summed as they
    // are; the 1 is the comma between x and y.
    for (int i = 1; i <= pointCount; ++i)
        size += table.cellRef(i, 0).size() + table.cellRef(i, 1).size() + 1;
    if (pointCount > 1)
        size += (pointCount - 1) + (pointCount - 1) / 4; // "/" between pairs, "\r\n" after every fourth
    // The buffer starts uninitialized, so the loop below must write exactly size characters. Any
    // change to the separators has to be made in both places.
    QString out(size, Qt::Uninitialized);
    QChar *to = out.data();
    // The text with its first comma made a point (CommaToPoint).
    const auto copyWithPoint = [&to](const QString &text) {
        const QChar *from = text.constData();
        const QChar *const end = from + text.size();
        for (; from != end; ++from) {
            if (*from == u',') {
                *to++ = u'.';
                // Steps past the replaced comma; the rest is copied unchanged, further commas
                // included.
                ++from;
                break;
            }
            *to++ = *from;
        }
        for (; from != end; ++from)
            *to++ = *from;
    };
    for (int i = 1; i <= pointCount; ++i) {
        if (i > 1) {
            // i - 1 pairs are already written, so the fifth pair starts the second line. Five
            // pairs take three "/" and one "\r\n", five characters, matching 4 + 4 / 4 above.
            if ((i - 1) % 4 == 0) {
                *to++ = u'\r';
                *to++ = u'\n';
            } else {
                *to++ = u'/';
            }
        }
        copyWithPoint(table.cellRef(i, 0));
        *to++ = u',';
        copyWithPoint(table.cellRef(i, 1));
    }
    return out;
}

QString text(const QString &header, const QString &body)
{
    return header + QStringLiteral("\r\n") + body + QStringLiteral("\r\n");
}

QString documentText(const QString &header, const QString &body)
{
    // An upper bound: each part gains one '\n' and can only lose characters.
    QString out(header.size() + body.size() + 2, Qt::Uninitialized);
    QChar *to = out.data();
    auto copyLines = [&to](const QString &from) {
        const QChar *p = from.constData();
        const QChar *end = p + from.size();
        for (; p != end; ++p) {
            // Only a '\r' directly before '\n' is dropped; a lone one is kept.
            if (*p == u'\r' && p + 1 != end && p[1] == u'\n')
                continue;
            *to++ = *p;
        }
        *to++ = u'\n';
    };
    copyLines(header);
    copyLines(body);
    // Cuts off the room left by the dropped '\r' characters.
    out.truncate(to - out.constData());
    return out;
}

} // namespace FunctionStatement
