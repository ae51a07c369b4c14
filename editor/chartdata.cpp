/*
 * Turns the parsed results of a run into the labels, numbers and axis positions that charts are
 * drawn from. The way in is sections(), which goes through the reports, hands each table to
 * histogram() and copies facilities, storages and queues into bar lists. histogram() gets its
 * three marks from classPosition(), which fills in missing class bounds through classWidth() and
 * boundsOf(). The axis and label helpers stand apart from that path and work on plain numbers or
 * strings. No state is kept between calls.
 */
#include "chartdata.h"

#include <algorithm>
#include <cmath>

namespace ChartData {
namespace {

// The numeric edges of one class once an open end has been filled in.
struct Bounds
{
    double low = 0;
    double high = 0;
};

// The class width of a table: that of any class with both bounds written, else 1.
double classWidth(const ResultsFile::Table &table)
{
    for (const ResultsFile::Range &range : table.ranges) {
        if (!range.low.isEmpty() && !range.high.isEmpty()) {
            const double width = range.high.toDouble() - range.low.toDouble();
            // A class of zero or negative width is passed over, so the result is always positive
            // and an open class never collapses to a point.
            if (width > 0)
                return width;
        }
    }
    return 1;
}

// The open first and last classes are drawn as wide as the others.
Bounds boundsOf(const ResultsFile::Range &range, double width)
{
    // With width 5, a class up to 10 becomes 5..10 and one above 20 becomes 20..25.
    Bounds b;
    if (!range.low.isEmpty() && !range.high.isEmpty()) {
        b.low = range.low.toDouble();
        b.high = range.high.toDouble();
    } else if (!range.high.isEmpty()) {
        b.high = range.high.toDouble();
        b.low = b.high - width;
    } else if (!range.low.isEmpty()) {
        b.low = range.low.toDouble();
        b.high = b.low + width;
    } else {
        // A class open at both ends runs from 0 to width, as low keeps its default.
        b.high = width;
    }
    return b;
}

// The bounds are joined as the text they came in, without a trip through double that could change
// their digits.
QString classLabel(const ResultsFile::Range &range)
{
    if (range.low.isEmpty() && range.high.isEmpty())
        return QStringLiteral("все");
    if (range.low.isEmpty())
        return QStringLiteral("≤ ") + range.high;
    if (range.high.isEmpty())
        return QStringLiteral("> ") + range.low;
    return range.low + QStringLiteral(" – ") + range.high;
}

QString figure(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

double classPosition(const ResultsFile::Table &table, double value)
{
    // For classes up to 10, 10 – 20 and above 20, the value 15 is halfway through class 1 and
    // gives 1.0, 20 gives 1.5, and 100 is held at the right edge, 2.5.
    const int count = int(table.ranges.size());
    if (count == 0)
        return 0;
    const double width = classWidth(table);
    // The first class whose high bound reaches the value wins, so the ranges must be in ascending
    // order.
    for (int i = 0; i < count; ++i) {
        const Bounds b = boundsOf(table.ranges.at(i), width);
        // A class holds the values above its low bound up to its high bound, that included.
        if (value <= b.high || i == count - 1) {
            // A class without extent puts the value in its middle instead of dividing by zero.
            const double share = b.high > b.low ? (value - b.low) / (b.high - b.low) : 0.5;
            return i - 0.5 + std::clamp(share, 0.0, 1.0);
        }
    }
    return count - 1;
}

double roundStep(double raw)
{
    // For raw 0.3 the power is 0.1 and the steps tried are 0.1, 0.2 and 0.5, so 0.5 is returned;
    // for 7 none is enough and the result is 10.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw)
            return factor * power;
    }
    return 10 * power;
}

// A largest count of 100 gives step 20 and top 120; a largest measure of 0.9 gives step 0.2, top 1
// and one decimal.
Scale scale(double largest, bool whole)
{
    Scale out;
    // Written as a negation so that NaN also ends here, with the default axis 0..1.
    if (!(largest > 0) || !std::isfinite(largest))
        return out;
    // About five ticks.
    out.step = roundStep(largest / 5);
    // A largest count of 2 would otherwise get step 0.5, and ticks between whole numbers.
    if (whole)
        out.step = std::max(out.step, 1.0);
    // Room above the largest bar for its label.
    out.top = std::ceil(largest * 1.05 / out.step) * out.step;
    // The small addend keeps a logarithm that lands just under a whole number, as for step 0.001,
    // from being floored one lower and adding a decimal.
    out.decimals = whole ? 0 : std::max(0, int(-std::floor(std::log10(out.step) + 1e-9)));
    return out;
}

bool allWhole(const QList<double> &values)
{
    // An empty list counts as whole. From 2^53 on every double is whole, so the limit stays below
    // that, where the floor test still tells something.
    return std::all_of(values.begin(), values.end(), [](double v) {
        return std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15;
    });
}

// With 10 classes, width 300 and extent 60, every = 2 leaves 300 / 6 = 50 per label, too little;
// every = 3 needs 4 labels and leaves 300 / 5 = 60, so 3 is returned.
int labelEvery(qsizetype count, double width, double extent)
{
    // The result is at least 1 even with nothing to lay out, so a loop that steps by it moves on.
    if (count <= 0 || width <= 0)
        return 1;
    for (qsizetype every = 1; every < count; ++every) {
        // Rounded up, because a short last group has a label too.
        const qsizetype labels = (count + every - 1) / every;
        if (width / double(labels + 1) >= extent)
            return int(every);
    }
    return int(count);
}

QString fitLines(const QStringList &parts, double width,
                 const std::function<double(const QString &)> &lineWidth)
{
    QStringList lines;
    for (const QString &part : parts) {
        // The separator is measured with the part. A part too wide by itself still gets its own
        // line, uncut.
        if (!lines.isEmpty() && lineWidth(lines.last() + QStringLiteral(", ") + part) <= width)
            lines.last() += QStringLiteral(", ") + part;
        else
            lines << part;
    }
    return lines.join(u'\n');
}

Histogram histogram(const ResultsFile::Table &table)
{
    Histogram h;
    h.title = QStringLiteral("Таблица ") + table.name;
    // Classes and frequencies grow together, so index i is the same class in both and on the axis.
    for (const ResultsFile::Range &range : table.ranges) {
        h.classes << classLabel(range);
        h.frequencies << range.frequency;
    }
    h.meanAt = classPosition(table, table.mean);
    // A mark beyond the classes is held at the edge of the axis: one below the first class lies at
    // -0.5.
    h.lowAt = classPosition(table, table.mean - table.deviation);
    h.highAt = classPosition(table, table.mean + table.deviation);
    h.captionParts = QStringList{QStringLiteral("Среднее %1").arg(figure(table.mean)),
                                 QStringLiteral("стандартное отклонение %1").arg(figure(table.deviation)),
                                 QStringLiteral("входов %1").arg(table.entries)};
    h.caption = h.captionParts.join(QStringLiteral(", "));
    return h;
}

QList<Section> sections(const ResultsFile::Run &run)
{
    QList<Section> out;
    for (const ResultsFile::Report &report : run.reports) {
        Section section;
        section.title = QStringLiteral("Отчёт %1").arg(report.ordinal);
        for (const ResultsFile::Table &table : report.tables)
            section.histograms << histogram(table);
        if (!report.facilities.isEmpty()) {
            // The maximum of 100 fixes the scale, so a bar at 30% looks low even when it is the
            // highest.
            Bars bars{
                QStringLiteral("Устройства: коэффициент использования"), QStringLiteral("%"), {}, {}, 100};
            for (const ResultsFile::Facility &f : report.facilities) {
                bars.names << f.name;
                bars.values << f.utilisation * 100;
            }
            section.bars << bars;
        }
        if (!report.storages.isEmpty()) {
            Bars bars{QStringLiteral("Памяти: коэффициент использования"), QStringLiteral("%"), {}, {}, 100};
            for (const ResultsFile::Storage &s : report.storages) {
                bars.names << s.name;
                bars.values << s.utilisation * 100;
            }
            section.bars << bars;
        }
        if (!report.queues.isEmpty()) {
            // Lengths and times differ in unit and size, so each gets its own chart, scaled by its
            // largest value.
            Bars contents{QStringLiteral("Очереди: средняя длина"), QStringLiteral("транзакты"), {}, {}, 0};
            Bars time{QStringLiteral("Очереди: среднее время ожидания"),
                      QStringLiteral("единицы времени"),
                      {},
                      {},
                      0};
            for (const ResultsFile::Queue &q : report.queues) {
                contents.names << q.name;
                contents.values << q.averageContents;
                time.names << q.name;
                time.values << q.averageTime;
            }
            section.bars << contents << time;
        }
        // A report with nothing to draw gets no empty tab.
        if (!section.histograms.isEmpty() || !section.bars.isEmpty())
            out << section;
    }
    return out;
}

} // namespace ChartData
