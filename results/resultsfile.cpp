#include "resultsfile.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <functional>

namespace ResultsFile {
namespace {

const QString kFirstWord = QStringLiteral("ZELVAR-GPSS-RESULTS");
const QString kVersion = QStringLiteral("1");

// Thrown by a malformed record and caught by parse, which turns it into the run's problem.
struct Damage
{
    QString text;
};

// One line: the record word and its fields, read by field number (1 = the first after the word).
class Record
{
public:
    Record(QStringList fields, int lineNumber) : m_fields(std::move(fields)), m_line(lineNumber) {}

    const QString &word() const { return m_fields.front(); }

    // A field the record must have; a missing one is damage.
    const QString &text(int i) const
    {
        if (i >= m_fields.size())
            fail();
        return m_fields.at(i);
    }

    double number(int i) const
    {
        bool ok = false;
        const double value = text(i).trimmed().toDouble(&ok);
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

    bool flag(int i) const { return integer(i) != 0; }

    [[noreturn]] void fail() const
    {
        throw Damage{QStringLiteral("Файл результатов испорчен: строка %1 (%2)").arg(m_line).arg(word())};
    }

private:
    QStringList m_fields;
    int m_line;
};

Transaction transaction(const Record &r)
{
    return {r.integer(1), r.integer(2), r.number(3), r.integer(4), r.text(5), r.text(6), r.text(7)};
}

// The records a report and a PRINT group hold, each added to the one being read.
using Reader = std::function<void(const Record &, Report &)>;

const QHash<QString, Reader> &entityReaders()
{
    static const QHash<QString, Reader> readers = {
        {QStringLiteral("CLOCK"),
         [](const Record &r, Report &to) {
             to.clock = {r.number(1), r.number(2), r.integer(3), r.integer(4), r.integer(5), r.integer(6)};
             to.hasClock = true;
         }},
        {QStringLiteral("NAME"),
         [](const Record &r, Report &to) {
             to.names.append({r.text(1), r.integer(2)});
         }},
        {QStringLiteral("BLOCK"),
         [](const Record &r, Report &to) {
             to.blocks.append({r.integer(1), r.text(2), r.text(3), r.integer(4), r.integer(5), r.integer(6)});
         }},
        {QStringLiteral("FACILITY"),
         [](const Record &r, Report &to) {
             to.facilities.append({r.text(1), r.integer(2), r.number(3), r.number(4), r.flag(5), r.text(6),
                                   r.integer(7), r.integer(8), r.integer(9), r.integer(10)});
         }},
        {QStringLiteral("QUEUE"),
         [](const Record &r, Report &to) {
             to.queues.append({r.text(1), r.integer(2), r.integer(3), r.integer(4), r.integer(5), r.number(6),
                               r.number(7), r.number(8), r.integer(9)});
         }},
        {QStringLiteral("STORAGE"),
         [](const Record &r, Report &to) {
             to.storages.append({r.text(1), r.integer(2), r.integer(3), r.integer(4), r.integer(5),
                                 r.integer(6), r.flag(7), r.number(8), r.number(9), r.integer(10),
                                 r.integer(11)});
         }},
        {QStringLiteral("TABLE"),
         [](const Record &r, Report &to) {
             to.tables.append({r.text(1), r.number(2), r.number(3), r.integer(4), r.integer(5), {}});
         }},
        {QStringLiteral("RANGE"),
         [](const Record &r, Report &to) {
             // A range belongs to the table right before it.
             if (to.tables.isEmpty() || to.tables.last().name != r.text(1))
                 r.fail();
             to.tables.last().ranges.append({r.text(2), r.text(3), r.number(4), r.number(5)});
         }},
        {QStringLiteral("SAVEVALUE"),
         [](const Record &r, Report &to) {
             to.savevalues.append({r.text(1), r.integer(2), r.number(3)});
         }},
        {QStringLiteral("LOGIC"),
         [](const Record &r, Report &to) {
             to.logicSwitches.append({r.text(1), r.integer(2), r.flag(3)});
         }},
        {QStringLiteral("USERCHAIN"),
         [](const Record &r, Report &to) {
             to.userChains.append({r.text(1), r.integer(2), r.integer(3), r.number(4), r.integer(5),
                                   r.integer(6), r.number(7)});
         }},
        {QStringLiteral("MATRIX"),
         [](const Record &r, Report &to) {
             to.matrices.append({r.text(1), r.integer(2), r.integer(3), {}});
         }},
        {QStringLiteral("MCELL"),
         [](const Record &r, Report &to) {
             // A cell belongs to the matrix right before it.
             if (to.matrices.isEmpty() || to.matrices.last().name != r.text(1))
                 r.fail();
             to.matrices.last().cells.append({r.integer(2), r.integer(3), r.number(4)});
         }},
        {QStringLiteral("CEC"), [](const Record &r, Report &to) { to.currentEvents.append(transaction(r)); }},
        {QStringLiteral("FEC"), [](const Record &r, Report &to) { to.futureEvents.append(transaction(r)); }},
    };
    return readers;
}

Run refused(Problem problem, const QString &text)
{
    Run run;
    run.problem = problem;
    run.problemText = text;
    return run;
}

void readRecords(const QStringList &lines, Run &run)
{
    Report *current = nullptr; // the report or PRINT group being read
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const Record r(lines.at(i).split(QLatin1Char('\t')), i + 1);
        const QString &word = r.word();
        if (word == QLatin1String("MODEL")) {
            run.model = r.text(1);
        } else if (word == QLatin1String("ERROR")) {
            run.errors.append({r.integer(1), r.text(2)});
        } else if (word == QLatin1String("REPORT")) {
            run.reports.append(Report{});
            current = &run.reports.last();
            current->ordinal = int(r.integer(1));
        } else if (word == QLatin1String("PRINT")) {
            run.prints.append({r.number(1), r.integer(2), r.text(3), {}});
            current = &run.prints.last().records;
        } else if (word == QLatin1String("ENDREPORT") || word == QLatin1String("ENDPRINT")) {
            current = nullptr;
        } else if (word == QLatin1String("PRINTLIMIT")) {
            run.printLimits.append({r.number(1), r.integer(2), r.integer(3), r.integer(4)});
        } else if (word == QLatin1String("END")) {
            run.runSeconds = r.number(1);
            run.complete = true;
            return;
        } else if (current) {
            const auto reader = entityReaders().constFind(word);
            if (reader != entityReaders().constEnd())
                (*reader)(r, *current);
        }
        // Any other record is of a kind this reader does not know yet.
    }
}

} // namespace

QString Error::text() const
{
    return line > 0 ? QStringLiteral("Строка %1: %2").arg(line).arg(message) : message;
}

Run parse(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.front().startsWith(kFirstWord + QLatin1Char('\t')))
        return refused(Problem::NotResults, QStringLiteral("Это не файл результатов моделирования"));
    const QString version = lines.front().section(QLatin1Char('\t'), 1, 1);
    if (version != kVersion)
        return refused(Problem::NotResults,
                       QStringLiteral("Файл результатов версии %1 не поддерживается").arg(version));
    Run run;
    try {
        readRecords(lines, run);
    } catch (const Damage &damage) {
        run.problem = Problem::Damaged;
        run.problemText = damage.text;
    }
    return run;
}

Run read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return refused(Problem::Missing, QStringLiteral("Нет файла результатов %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return refused(Problem::Unreadable,
                       QStringLiteral("Не удаётся прочитать файл результатов %1").arg(path));
    return parse(QString::fromUtf8(file.readAll()));
}

} // namespace ResultsFile
