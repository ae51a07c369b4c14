/*
 * Turns one replication's results, already read into a ResultsFile::Run, into what a summary
 * needs: a flat list of named numbers per report, and the text of what went wrong. figures()
 * passes each report through figuresOf, which builds the names with FigureList. failure() and
 * modelErrors() treat errors differently: the first gives one reason whenever there is an error,
 * the second lists errors only for a run without reports. Both shift line numbers back to the
 * user's model.
 */
#include "replicationresults.h"

#include "gpssnames.h"

namespace ReplicationResults {
namespace {

// Appends "WORD NAME TITLE" figures for one record.
class FigureList
{
public:
    explicit FigureList(Figures &to) : m_to(to) {}

    // Starts a record: the add() calls that follow use this prefix until the next of(). After
    // of("FACILITY", "MACH"), add("UTIL.", ...) appends a figure named "FACILITY MACH UTIL.".
    FigureList &of(const char *word, const QString &name)
    {
        m_prefix = QLatin1String(word) + u' ' + name + u' ';
        return *this;
    }
    FigureList &add(const char *title, double value)
    {
        m_to.append({m_prefix + QLatin1String(title), value});
        return *this;
    }

private:
    // Held by reference, so the list given to the constructor must outlive this object.
    Figures &m_to;
    QString m_prefix;
};

Figures figuresOf(const ResultsFile::Report &report)
{
    Figures out;
    // A report without a clock record gets no time figures, rather than zeros that look like
    // measurements.
    if (report.hasClock)
        out << Figure{QStringLiteral("START_TIME"), report.clock.startTime}
            << Figure{QStringLiteral("END_TIME"), report.clock.endTime};
    FigureList list(out);
    for (const ResultsFile::Facility &f : report.facilities)
        list.of("FACILITY", f.name)
            .add("ENTRIES", double(f.entries))
            .add("UTIL.", f.utilisation)
            .add("AVE. TIME", f.averageTime);
    for (const ResultsFile::Queue &q : report.queues)
        list.of("QUEUE", q.name)
            .add("MAX", double(q.maximum))
            .add("CONT.", double(q.contents))
            .add("ENTRIES", double(q.entries))
            .add("ENTRIES(0)", double(q.zeroEntries))
            .add("AVE.CONT.", q.averageContents)
            .add("AVE.TIME", q.averageTime)
            .add("AVE.(-0)", q.averageNonZeroTime);
    for (const ResultsFile::Storage &s : report.storages)
        list.of("STORAGE", s.name)
            .add("REMAIN", double(s.remaining))
            .add("MIN.", double(s.minimum))
            .add("MAX.", double(s.maximum))
            .add("ENTRIES", double(s.entries))
            .add("AVE.C.", s.averageContents)
            .add("UTIL.", s.utilisation);
    for (const ResultsFile::Table &t : report.tables)
        list.of("TABLE", t.name)
            .add("MEAN", t.mean)
            .add("STD.DEV.", t.deviation)
            .add("ENTRIES", double(t.entries));
    for (const ResultsFile::Savevalue &x : report.savevalues)
        list.of("SAVEVALUE", x.name).add("VALUE", x.value);
    for (const ResultsFile::UserChain &c : report.userChains)
        list.of("USERCHAIN", c.name)
            .add("CHAIN_SIZE", double(c.size))
            .add("AVE.CONT", c.averageContents)
            .add("ENTRIES", double(c.entries))
            .add("MAX", double(c.maximum))
            .add("AVE.TIME", c.averageTime);
    return out;
}

} // namespace

QList<Figures> figures(const ResultsFile::Run &run)
{
    QList<Figures> out;
    for (const ResultsFile::Report &report : run.reports)
        out.append(figuresOf(report));
    return out;
}

QStringList modelErrors(const ResultsFile::Run &run, int insertedLine)
{
    QStringList out;
    // Errors after reports are the run's, which another replication may not meet.
    if (!run.reports.isEmpty())
        return out;
    for (ResultsFile::Error error : run.errors) {
        if (insertedLine > 0 && error.line > insertedLine)
            --error.line;
        out << error.text();
    }
    return out;
}

QString failure(const ResultsFile::Run &run, int insertedLine)
{
    // Errors are tested before the state of the file, so a run that reported and then failed still
    // doesn't count, and the simulator's own message wins over a remark about a damaged file.
    if (!run.errors.isEmpty()) {
        ResultsFile::Error first = run.errors.first();
        if (insertedLine > 0 && first.line > insertedLine)
            --first.line;
        return first.text();
    }
    const QString file = GpssNames::resultsFile();
    switch (run.problem) {
    case ResultsFile::Problem::Missing:
        return QStringLiteral("нет файла результатов ") + file;
    case ResultsFile::Problem::Unreadable:
    case ResultsFile::Problem::NotResults:
    case ResultsFile::Problem::Damaged:
        return QStringLiteral("файл результатов %1 не читается").arg(file);
    case ResultsFile::Problem::None:
        break;
    }
    // Reached only when reading met no problem; a truncated file is told apart from a complete one
    // that holds no report.
    if (!run.complete)
        return QStringLiteral("файл результатов %1 оборван").arg(file);
    if (run.reports.isEmpty())
        return QStringLiteral("модель не дала ни одного отчёта");
    return QString();
}

} // namespace ReplicationResults
