#include "resultsfile.h"

#include "apperror.h"

#include <QFile>
#include <QStringList>

namespace ResultsFile {
namespace {

class Record
{
public:
    Record(QStringList fields, int lineNumber) : m_fields(std::move(fields)), m_line(lineNumber) {}

    const QString &word() const { return m_fields.front(); }

    // Field i (1 = the first after the record word); a missing one is a fault.
    const QString &text(int i) const
    {
        if (i >= m_fields.size())
            fail();
        return m_fields.at(i);
    }

    double number(int i) const
    {
        bool ok = false;
        const double value = text(i).toDouble(&ok);
        if (!ok)
            fail();
        return value;
    }

    long long integer(int i) const
    {
        // A count beyond long long (or no number at all) can't be converted: the file is damaged.
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        const double value = number(i);
        if (!(value >= -kLimit && value < kLimit))
            fail();
        return static_cast<long long>(value);
    }

    [[noreturn]] void fail() const
    {
        throw AppError(QStringLiteral("Файл результатов испорчен: строка %1 (%2)").arg(m_line).arg(word()));
    }

private:
    QStringList m_fields;
    int m_line;
};

} // namespace

Run parse(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (lines.isEmpty() || !lines.front().startsWith(QLatin1String("ZELVAR-GPSS-RESULTS\t")))
        throw AppError(QStringLiteral("Это не файл результатов моделирования"));
    const QString version = lines.front().section(QLatin1Char('\t'), 1, 1);
    if (version != QLatin1String("1"))
        throw AppError(QStringLiteral("Файл результатов версии %1 не поддерживается").arg(version));

    Run run;
    Report *report = nullptr;
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const Record r(lines.at(i).split(QLatin1Char('\t')), i + 1);
        const QString &word = r.word();
        if (word == QLatin1String("MODEL")) {
            run.model = r.text(1);
        } else if (word == QLatin1String("ERROR")) {
            const long long line = r.integer(1);
            run.errors << (line > 0 ? QStringLiteral("Строка %1: %2").arg(line).arg(r.text(2)) : r.text(2));
        } else if (word == QLatin1String("REPORT")) {
            run.reports.append(Report{});
            report = &run.reports.last();
            report->ordinal = int(r.integer(1));
        } else if (word == QLatin1String("ENDREPORT")) {
            report = nullptr;
        } else if (word == QLatin1String("END")) {
            run.complete = true;
            break;
        } else if (report == nullptr) {
            continue; // a record of a kind this reader does not chart, outside a report
        } else if (word == QLatin1String("CLOCK")) {
            report->endTime = r.number(2);
        } else if (word == QLatin1String("FACILITY")) {
            report->facilities.append({r.text(1), r.integer(2), r.number(3), r.number(4)});
        } else if (word == QLatin1String("QUEUE")) {
            report->queues.append({r.text(1), r.integer(2), r.integer(4), r.number(6), r.number(7)});
        } else if (word == QLatin1String("STORAGE")) {
            report->storages.append({r.text(1), r.integer(2), r.integer(6), r.number(8), r.number(9)});
        } else if (word == QLatin1String("TABLE")) {
            report->tables.append({r.text(1), r.number(2), r.number(3), r.integer(5), {}});
        } else if (word == QLatin1String("RANGE")) {
            if (report->tables.isEmpty() || report->tables.last().name != r.text(1))
                r.fail();
            report->tables.last().ranges.append({r.text(2), r.text(3), r.number(4)});
        }
        // Any other record (blocks, savevalues, chains, what later simulators add) has no chart.
    }
    return run;
}

Run read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удаётся прочитать файл результатов %1").arg(path));
    return parse(QString::fromUtf8(file.readAll()));
}

} // namespace ResultsFile
