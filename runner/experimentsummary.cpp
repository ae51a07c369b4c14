#include "experimentsummary.h"

#include "experimentstats.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace ExperimentSummary {
namespace {

constexpr int nameWidth = 36;
constexpr int numberWidth = 15;

// Every figure that varies is written with the same six decimals, whatever its size or whether its
// mean happens to be whole, so a column reads alike from row to row.
constexpr int decimals = 6;

QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("-");
    return QString::number(value, 'f', decimals);
}

// A figure that never changed: a count stays a whole number.
QString constantNumber(double value)
{
    if (!std::isnan(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 0);
    return number(value);
}

QString row(const QString &name, const QStringList &cells)
{
    QString line = u' ' + name.leftJustified(nameWidth - 1);
    for (const QString &cell : cells)
        line += u' ' + cell.rightJustified(numberWidth - 1);
    return line;
}

// Figure values over the replications that count, in the order the figures first appear.
struct Collected
{
    QStringList order;
    QHash<QString, QList<double>> values;
    QHash<QString, int> report; // the 0-based report a figure belongs to
    int reports = 0;
};

Collected collect(const QList<const Replication *> &used)
{
    Collected c;
    for (const Replication *replication : used) {
        const auto &reports = replication->reports;
        c.reports = std::max(c.reports, int(reports.size()));
        for (int r = 0; r < reports.size(); ++r) {
            // Models with several STARTs report each; their figures are told apart by the report number.
            const QString prefix = reports.size() > 1 ? QStringLiteral("Отчёт %1: ").arg(r + 1) : QString();
            for (const ReplicationResults::Figure &figure : reports[r]) {
                const QString name = prefix + figure.name;
                auto found = c.values.find(name);
                if (found == c.values.end()) {
                    c.order.append(name);
                    c.report.insert(name, r);
                    found = c.values.insert(name, {});
                }
                found->append(figure.value);
            }
        }
    }
    return c;
}

} // namespace

QString seedsNote(unsigned long long base)
{
    return QStringLiteral("Зёрна: прогон k задаёт потокам RN1..RN8 свои RMULT (SplitMix64 от базы %1 и k).")
        .arg(base);
}

QString modelErrors(const QString &title, const QStringList &errors)
{
    QStringList out;
    out << QStringLiteral(" ЭКСПЕРИМЕНТ: %1").arg(title) << QString();
    out << QStringLiteral(" Модель не прошла проверку первым прогоном: эксперимент остановлен.") << QString();
    out << QStringLiteral(" ОШИБКИ МОДЕЛИ");
    for (const QString &error : errors)
        out << QStringLiteral("   ") + error;
    return out.join(u'\n') + u'\n';
}

QString build(const Header &header, const QList<Replication> &replications)
{
    QList<const Replication *> used;
    QList<const Replication *> failed;
    for (const Replication &replication : replications)
        (replication.failure.isEmpty() ? used : failed).append(&replication);

    QStringList out;
    out << QStringLiteral(" ЭКСПЕРИМЕНТ: %1").arg(header.title) << QString();
    out << QStringLiteral(" Прогонов: %1, использовано в расчёте: %2.")
               .arg(replications.size())
               .arg(used.size());
    if (used.size() > 1)
        out << QStringLiteral(
                   " Доверительная вероятность %1 %, распределение Стьюдента с %2 степенями свободы.")
                   .arg(header.confidence)
                   .arg(used.size() - 1);
    else
        out << QStringLiteral(" Доверительных интервалов нет: для них нужны хотя бы два удавшихся прогона.");
    if (!header.seeds.isEmpty())
        out << u' ' + header.seeds;
    out << QString();

    if (!failed.isEmpty()) {
        out << QStringLiteral(" НЕУДАВШИЕСЯ ПРОГОНЫ (не вошли в расчёт)");
        for (const Replication *replication : failed)
            out << QStringLiteral("   %1: %2").arg(replication->label, replication->failure);
        out << QString();
    }
    if (used.isEmpty()) {
        out << QStringLiteral(" Ни один прогон не завершился успешно: сводки нет.");
        return out.join(u'\n') + u'\n';
    }

    const double confidence = header.confidence / 100.0;
    const Collected collected = collect(used);
    QStringList varying;
    QStringList constant;
    QList<bool> reportVaries(collected.reports, false);
    for (const QString &name : collected.order) {
        const QList<double> &values = collected.values[name];
        const ExperimentStats::Summary s = ExperimentStats::summarize(values, confidence);
        // A figure some replications lack (an entity only some of them met) says in how many it is.
        const QString shownName =
            values.size() < used.size() ? name + QStringLiteral(" (%1 прог.)").arg(values.size()) : name;
        if (s.allEqual()) {
            constant << row(shownName, {constantNumber(s.min)});
        } else {
            varying << row(shownName, {number(s.mean), number(s.halfWidth), number(s.min), number(s.max)});
            reportVaries[collected.report.value(name)] = true;
        }
    }
    // Replications that all give the same report have not drawn their own random numbers: the model
    // sets its streams itself (RMULT after CLEAR, say) or draws none, and intervals tell nothing.
    if (used.size() > 1) {
        QStringList same;
        for (int r = 0; r < collected.reports; ++r) {
            if (!reportVaries[r])
                same << QString::number(r + 1);
        }
        if (!same.isEmpty()) {
            const QString which =
                collected.reports == 1 ? QStringLiteral("Отчёт модели одинаков")
                : same.size() == 1
                    ? QStringLiteral("Отчёт %1 одинаков").arg(same.first())
                    : QStringLiteral("Отчёты %1 одинаковы").arg(same.join(QStringLiteral(", ")));
            out << u' ' + which +
                       QStringLiteral(" во всех прогонах: зёрна прогонов на него не влияют (модель сама "
                                      "задаёт RMULT, например после CLEAR, или в ней нет случайных величин), "
                                      "и разброса у него нет.")
                << QString();
        }
    }
    if (!varying.isEmpty()) {
        out << QStringLiteral(" ВЕЛИЧИНЫ, МЕНЯЮЩИЕСЯ ОТ ПРОГОНА К ПРОГОНУ");
        out << row(QStringLiteral("ВЕЛИЧИНА"), {QStringLiteral("СРЕДНЕЕ"), QStringLiteral("+/- ПОЛУШИРИНА"),
                                                QStringLiteral("МИН."), QStringLiteral("МАКС.")});
        out << varying << QString();
    }
    if (!constant.isEmpty()) {
        out << QStringLiteral(" ВЕЛИЧИНЫ, ОДИНАКОВЫЕ ВО ВСЕХ ПРОГОНАХ");
        out << row(QStringLiteral("ВЕЛИЧИНА"), {QStringLiteral("ЗНАЧЕНИЕ")});
        out << constant << QString();
    }
    return out.join(u'\n');
}

} // namespace ExperimentSummary
