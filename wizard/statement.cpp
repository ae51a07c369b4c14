#include "statement.h"

#include "numbertext.h"

namespace FunctionStatement {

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
        QString x = table.cell(i, 0);
        QString y = table.cell(i, 1);
        CommaToPoint(x);
        CommaToPoint(y);
        if (i > 4 * line) {
            out.chop(1); // the "/" after the previous pair
            out += QStringLiteral("\r\n");
            ++line;
        }
        out += x;
        out += u',';
        out += y;
        out += u'/';
    }
    out.chop(1);
    return out;
}

QString text(const QString &header, const QString &body)
{
    return header + QStringLiteral("\r\n") + body + QStringLiteral("\r\n");
}

} // namespace FunctionStatement
