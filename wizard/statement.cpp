#include "statement.h"

namespace FunctionStatement {
namespace {

// out + text with CommaToPoint applied, without a changed copy of text.
void appendWithPoint(QString &out, const QString &text)
{
    const qsizetype from = out.size();
    out += text;
    const qsizetype comma = out.indexOf(u',', from);
    if (comma >= 0)
        out[comma] = u'.';
}

} // namespace

QString header(const Fields &fields)
{
    return fields.name + u' ' + fields.word + u' ' + fields.argument + fields.argumentName + u',' +
           fields.type + QString::number(fields.pointCount);
}

QString body(const PointTable &table, int pointCount)
{
    QString out;
    out.reserve(static_cast<qsizetype>(pointCount) * 16);
    int line = 1;
    for (int i = 1; i <= pointCount; ++i) {
        if (i > 4 * line) {
            out.chop(1); // the "/" after the previous pair
            out += QStringLiteral("\r\n");
            ++line;
        }
        appendWithPoint(out, table.cellRef(i, 0));
        out += u',';
        appendWithPoint(out, table.cellRef(i, 1));
        out += u'/';
    }
    out.chop(1);
    return out;
}

QString text(const QString &header, const QString &body)
{
    return header + QStringLiteral("\r\n") + body + QStringLiteral("\r\n");
}

QString documentText(const QString &header, const QString &body)
{
    QString out(header.size() + body.size() + 2, Qt::Uninitialized);
    QChar *to = out.data();
    auto copyLines = [&to](const QString &from) {
        const QChar *p = from.constData();
        const QChar *end = p + from.size();
        for (; p != end; ++p) {
            if (*p == u'\r' && p + 1 != end && p[1] == u'\n')
                continue;
            *to++ = *p;
        }
        *to++ = u'\n';
    };
    copyLines(header);
    copyLines(body);
    out.truncate(to - out.constData());
    return out;
}

} // namespace FunctionStatement
