// The reader against the bundled simulator: a model that fills every section of the results file is
// run, and every record the simulator wrote must come back from the reader, field by field.
#include "gpssnames.h"
#include "resultsfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Runs the simulator on a model in a temporary folder and compares its results file with what
// ResultsFile::read makes of it. partsOf splits the file's text into loose records, reports and
// print groups without help from the reader. Writer turns what the reader returned back into
// records of the same layout. difference then lines the two up by position and names the first
// record that doesn't agree, so one that was lost, added or misread fails the test.
const QString kSimulator = QStringLiteral(ZELVAR_SIMULATOR);

using Line = QStringList; // a record word and its fields
using Lines = QList<Line>;

// The file's records sorted into the parts the reader keeps apart, each in file order.
struct Parts
{
    Lines loose; // MODEL, ERROR, PRINTLIMIT, END
    QList<Lines> reports;
    QList<Lines> prints;
};

// Goes by the first field alone and keeps a pointer to the report or print group being filled.
// While it is set, other lines go into that group, the closing word included; with no group open,
// a line is loose. REPORT, CLOCK, ENDREPORT, END gives one report of three records and one loose
// record.
Parts partsOf(const QString &text)
{
    Parts parts;
    Lines *open = nullptr;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    // Starts at 1: the first line names the format and its version and is no record to compare.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const Line line = lines.at(i).split(u'\t');
        const QString &word = line.front();
        if (word == u"REPORT") {
            parts.reports.append({line});
            // Points into the list itself, so it holds only until the next append to that list,
            // which sets it anew.
            open = &parts.reports.last();
        } else if (word == u"PRINT") {
            parts.prints.append({line});
            open = &parts.prints.last();
        } else if (word == u"ENDREPORT" || word == u"ENDPRINT") {
            open->append(line);
            open = nullptr;
        } else if (open) {
            open->append(line);
        } else {
            parts.loose.append(line);
        }
    }
    return parts;
}

// What was read, written back as records of the same layout.
class Writer
{
public:
    Lines lines;

    // Each field goes through the text overload for its type. With no fields the record is the
    // word alone, as for ENDREPORT.
    template <typename... Fields> void add(const char *word, const Fields &...fields)
    {
        lines.append(Line{QLatin1String(word), text(fields)...});
    }

    // The order of the sections, and of the fields in each call, has to be the one the simulator
    // writes, as difference() compares by position. A section the reader left empty adds no
    // record, so its loss shows as a mismatch. A new section or field in the file needs its
    // counterpart here.
    void records(const ResultsFile::Report &r)
    {
        if (r.hasClock)
            add("CLOCK", r.clock.startTime, r.clock.endTime, r.clock.blocks, r.clock.facilities,
                r.clock.storages, r.clock.freeMemory);
        for (const auto &n : r.names)
            add("NAME", n.name, n.value);
        for (const auto &b : r.blocks)
            add("BLOCK", b.location, b.label, b.type, b.entries, b.current, b.retry);
        for (const auto &f : r.facilities)
            add("FACILITY", f.name, f.entries, f.utilisation, f.averageTime, f.available, f.owner, f.pending,
                f.interrupted, f.retry, f.delay);
        for (const auto &q : r.queues)
            add("QUEUE", q.name, q.maximum, q.contents, q.entries, q.zeroEntries, q.averageContents,
                q.averageTime, q.averageNonZeroTime, q.retry);
        for (const auto &s : r.storages)
            add("STORAGE", s.name, s.capacity, s.remaining, s.minimum, s.maximum, s.entries, s.available,
                s.averageContents, s.utilisation, s.retry, s.delay);
        for (const auto &t : r.tables) {
            add("TABLE", t.name, t.mean, t.deviation, t.retry, t.entries);
            for (const auto &range : t.ranges)
                add("RANGE", t.name, range.low, range.high, range.frequency, range.cumulativePercent);
        }
        for (const auto &x : r.savevalues)
            add("SAVEVALUE", x.name, x.retry, x.value);
        for (const auto &l : r.logicSwitches)
            add("LOGIC", l.name, l.retry, l.set);
        for (const auto &c : r.userChains)
            add("USERCHAIN", c.name, c.size, c.retry, c.averageContents, c.entries, c.maximum, c.averageTime);
        for (const auto &m : r.matrices) {
            add("MATRIX", m.name, m.rows, m.columns);
            for (const auto &cell : m.cells)
                add("MCELL", m.name, cell.row, cell.column, cell.value);
        }
        for (const auto &x : r.currentEvents)
            add("CEC", x.number, x.priority, x.time, x.assembly, x.current, x.next, x.parameters);
        for (const auto &x : r.futureEvents)
            add("FEC", x.number, x.priority, x.time, x.assembly, x.current, x.next, x.parameters);
    }

private:
    static QString text(const QString &s) { return s; }
    static QString text(long long n) { return QString::number(n); }
    static QString text(int n) { return QString::number(n); }
    static QString text(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    // Seventeen significant digits bring a double back exactly, so this step adds no rounding of
    // its own.
    static QString text(double d) { return QString::number(d, 'g', 17); }
};

// Frames the records with their opening and closing words, because partsOf() keeps both in the
// group. The caller builds the opening, as REPORT and PRINT carry different fields.
Lines written(const ResultsFile::Report &report, const Line &opening, const char *closing)
{
    Writer w;
    w.lines.append(opening);
    w.records(report);
    w.add(closing);
    return w.lines;
}

// Fields match when they are the same text or the same number (reals are written with six decimals).
bool sameField(const QString &file, const QString &read)
{
    if (file == read)
        return true;
    bool fileIsNumber = false;
    bool readIsNumber = false;
    // The tolerance is 1e-9 up to a size of 1 and grows with the file's number above that:
    // 0.750000 and 0.75 differ as text but match here, and 5000 allows 0.000005. An empty field is
    // no number, so it matches only another empty one.
    const double a = file.toDouble(&fileIsNumber);
    const double b = read.toDouble(&readIsNumber);
    return fileIsNumber && readIsNumber && std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a));
}

// Empty when every line of file came back in read; else the first difference.
QString difference(const Lines &file, const Lines &read)
{
    // Runs to the longer of the two lists, so a surplus record on either side is reported as well.
    for (qsizetype i = 0; i < std::max(file.size(), read.size()); ++i) {
        const Line f = i < file.size() ? file.at(i) : Line{QStringLiteral("(nothing)")};
        const Line r = i < read.size() ? read.at(i) : Line{QStringLiteral("(nothing)")};
        bool same = f.size() == r.size();
        for (qsizetype k = 0; same && k < f.size(); ++k)
            same = sameField(f.at(k), r.at(k));
        // Records are counted from 1 within their part. Both texts go in with one arg call, so a
        // %2 inside the first can't be taken for a placeholder.
        if (!same)
            return QStringLiteral("record %1: the file has \"%2\", the reader gave \"%3\"")
                .arg(i + 1)
                .arg(f.join(u'|'), r.join(u'|'));
    }
    return QString();
}

} // namespace

class TestResultsContract : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so a missing simulator is told
        // once and not for each model.
        QVERIFY2(QFile::exists(kSimulator),
                 qPrintable(QStringLiteral("the simulator is not built: ") + kSimulator));
    }

    void everyRecordReadsBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("sections"); // record words the run must have written
        // The exit codes tell the outcomes apart: 0 for a run that ended well, 1 for errors in the
        // model, 2 for an error during the run.
        QTest::newRow("every section")
            << QStringLiteral("every_section.gps") << 0
            << QStringList{"CLOCK", "NAME",  "BLOCK",     "FACILITY", "QUEUE",     "STORAGE",
                           "TABLE", "RANGE", "SAVEVALUE", "LOGIC",    "USERCHAIN", "MATRIX",
                           "MCELL", "CEC",   "FEC",       "PRINT",    "PRINTLIMIT"};
        QTest::newRow("model errors") << QStringLiteral("model_errors.gps") << 1 << QStringList{"ERROR"};
        QTest::newRow("run error after a report")
            << QStringLiteral("run_error.gps") << 2 << QStringList{"REPORT", "SAVEVALUE", "ERROR"};
    }

    void everyRecordReadsBack()
    {
        QFETCH(QString, model);
        QFETCH(int, exitCode);
        QFETCH(QStringList, sections);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The run works on a copy in a new folder, so the results file can't be one left by an
        // earlier run.
        QVERIFY(QFile::copy(QFINDTESTDATA(QStringLiteral("models/") + model), dir.filePath(model)));
        QProcess run;
        run.setWorkingDirectory(dir.path());
        run.start(kSimulator, {QLatin1Char('@') + model});
        QVERIFY2(run.waitForFinished(60000), qPrintable(run.errorString()));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), exitCode);

        const QString path = dir.filePath(GpssNames::resultsFile());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Guards against a model that no longer fills a section, which would let the comparison
        // pass without testing it. The newline and tab pin the whole word: PRINT isn't found in a
        // PRINTLIMIT line.
        for (const QString &word : std::as_const(sections))
            QVERIFY2(text.contains(u'\n' + word + u'\t'), qPrintable(word + QStringLiteral(" not written")));
        const Parts parts = partsOf(text);

        const ResultsFile::Run read = ResultsFile::read(path);
        QCOMPARE(read.problem, ResultsFile::Problem::None);
        QVERIFY(read.complete);

        Writer loose;
        loose.add("MODEL", read.model);
        for (const ResultsFile::Error &e : read.errors)
            loose.add("ERROR", e.line, e.message);
        for (const ResultsFile::PrintLimit &l : read.printLimits)
            loose.add("PRINTLIMIT", l.time, l.line, l.groups, l.records);
        loose.add("END", read.runSeconds);
        // Errors come before or after the reports, a limit after the groups: sorted alike, they compare.
        Lines fileLoose = parts.loose;
        // Compares the word only; the stable sort then keeps the order within ERROR and within
        // PRINTLIMIT, so two errors swapped by the reader still show.
        const auto byWord = [](const Line &a, const Line &b) { return a.front() < b.front(); };
        std::stable_sort(fileLoose.begin(), fileLoose.end(), byWord);
        std::stable_sort(loose.lines.begin(), loose.lines.end(), byWord);
        QString diff = difference(fileLoose, loose.lines);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // The counts must agree before the loop, which indexes read.reports by the file's count.
        QCOMPARE(read.reports.size(), parts.reports.size());
        for (qsizetype i = 0; i < parts.reports.size(); ++i) {
            const ResultsFile::Report &report = read.reports.at(i);
            // The ordinal comes from the reader, so a wrongly read REPORT line fails as record 1
            // of its report.
            diff = difference(
                parts.reports.at(i),
                written(report, {QStringLiteral("REPORT"), QString::number(report.ordinal)}, "ENDREPORT"));
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("report %1, ").arg(i + 1) + diff));
        }
        QCOMPARE(read.prints.size(), parts.prints.size());
        for (qsizetype i = 0; i < parts.prints.size(); ++i) {
            const ResultsFile::PrintGroup &group = read.prints.at(i);
            const Line opening{QStringLiteral("PRINT"), QString::number(group.time, 'g', 17),
                               QString::number(group.line), group.entityClass};
            diff = difference(parts.prints.at(i), written(group.records, opening, "ENDPRINT"));
            QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("PRINT group %1, ").arg(i + 1) + diff));
        }
    }
};

QTEST_GUILESS_MAIN(TestResultsContract)
#include "tst_resultscontract.moc"
