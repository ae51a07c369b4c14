#include "replicationresults.h"

#include <QFile>

namespace ReplicationResults {
namespace {

// The figures each record contributes: field index (after the record word and the name) and column.
struct Column
{
    int field;
    const char *title;
};

struct RecordLayout
{
    const char *word;
    QList<Column> columns;
};

const QList<RecordLayout> &layouts()
{
    static const QList<RecordLayout> all = {
        {"FACILITY", {{1, "ENTRIES"}, {2, "UTIL."}, {3, "AVE. TIME"}}},
        {"QUEUE",
         {{1, "MAX"},
          {2, "CONT."},
          {3, "ENTRIES"},
          {4, "ENTRIES(0)"},
          {5, "AVE.CONT."},
          {6, "AVE.TIME"},
          {7, "AVE.(-0)"}}},
        {"STORAGE", {{2, "REMAIN"}, {3, "MIN."}, {4, "MAX."}, {5, "ENTRIES"}, {7, "AVE.C."}, {8, "UTIL."}}},
        {"TABLE", {{1, "MEAN"}, {2, "STD.DEV."}, {4, "ENTRIES"}}},
        {"SAVEVALUE", {{2, "VALUE"}}},
        {"USERCHAIN", {{1, "CHAIN_SIZE"}, {3, "AVE.CONT"}, {4, "ENTRIES"}, {5, "MAX"}, {6, "AVE.TIME"}}},
    };
    return all;
}

bool number(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

Results parse(const QByteArray &text)
{
    Results results;
    QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || !lines.first().startsWith("ZELVAR-GPSS-RESULTS\t1")) {
        results.problem = Results::Problem::Unreadable;
        return results;
    }
    bool ended = false;
    QList<Figure> *report = nullptr;
    for (QByteArray raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QStringList fields = QString::fromUtf8(raw).split(u'\t');
        const QString word = fields.first();
        if (word == u"END") {
            ended = true;
            break;
        }
        if (word == u"ERROR" && fields.size() >= 3) {
            results.errors.append({fields[1].toInt(), fields.mid(2).join(u' ')});
        } else if (word == u"REPORT") {
            results.reports.append(QList<Figure>());
            report = &results.reports.last();
        } else if (word == u"ENDREPORT") {
            report = nullptr;
        } else if (report && word == u"CLOCK" && fields.size() >= 3) {
            double value = 0;
            if (number(fields[1], value))
                report->append({QStringLiteral("START_TIME"), value});
            if (number(fields[2], value))
                report->append({QStringLiteral("END_TIME"), value});
        } else if (report && fields.size() >= 2) {
            for (const RecordLayout &layout : layouts()) {
                if (word != QLatin1String(layout.word))
                    continue;
                for (const Column &column : layout.columns) {
                    double value = 0;
                    if (column.field + 1 < fields.size() && number(fields[column.field + 1], value))
                        report->append({word + u' ' + fields[1] + u' ' + QLatin1String(column.title), value});
                }
            }
        }
    }
    if (!ended)
        results.problem = Results::Problem::CutShort;
    return results;
}

Results read(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        Results missing;
        missing.problem = Results::Problem::Missing;
        return missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Results unreadable;
        unreadable.problem = Results::Problem::Unreadable;
        return unreadable;
    }
    return parse(file.readAll());
}

QString failure(const Results &results, int insertedLine)
{
    if (!results.errors.isEmpty()) {
        const ModelError &first = results.errors.first();
        int line = first.line;
        if (insertedLine > 0 && line > insertedLine)
            --line;
        return line > 0 ? QStringLiteral("Строка %1: %2").arg(line).arg(first.message) : first.message;
    }
    switch (results.problem) {
    case Results::Problem::Missing:
        return QStringLiteral("нет файла результатов report.gps");
    case Results::Problem::Unreadable:
        return QStringLiteral("файл результатов report.gps не читается");
    case Results::Problem::CutShort:
        return QStringLiteral("файл результатов report.gps оборван");
    case Results::Problem::None:
        break;
    }
    if (results.reports.isEmpty())
        return QStringLiteral("модель не дала ни одного отчета");
    return QString();
}

} // namespace ReplicationResults
