#include "chartdata.h"

#include <algorithm>

namespace ChartData {
namespace {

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
            if (width > 0)
                return width;
        }
    }
    return 1;
}

// The open first and last classes are drawn as wide as the others.
Bounds boundsOf(const ResultsFile::Range &range, double width)
{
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
        b.high = width;
    }
    return b;
}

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
    const int count = int(table.ranges.size());
    if (count == 0)
        return 0;
    const double width = classWidth(table);
    for (int i = 0; i < count; ++i) {
        const Bounds b = boundsOf(table.ranges.at(i), width);
        // A class holds the values above its low bound up to its high bound, that included.
        if (value <= b.high || i == count - 1) {
            const double share = b.high > b.low ? (value - b.low) / (b.high - b.low) : 0.5;
            return i - 0.5 + std::clamp(share, 0.0, 1.0);
        }
    }
    return count - 1;
}

Histogram histogram(const ResultsFile::Table &table)
{
    Histogram h;
    h.title = QStringLiteral("Таблица ") + table.name;
    for (const ResultsFile::Range &range : table.ranges) {
        h.classes << classLabel(range);
        h.frequencies << range.frequency;
    }
    h.meanAt = classPosition(table, table.mean);
    h.lowAt = classPosition(table, table.mean - table.deviation);
    h.highAt = classPosition(table, table.mean + table.deviation);
    h.caption = QStringLiteral("Среднее %1, стандартное отклонение %2, входов %3")
                    .arg(figure(table.mean), figure(table.deviation))
                    .arg(table.entries);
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
        out << section;
    }
    return out;
}

} // namespace ChartData
