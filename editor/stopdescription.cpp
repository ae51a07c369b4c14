#include "stopdescription.h"

namespace StopDescription {
namespace {

QString reasonText(const QString &reason)
{
    if (reason == QLatin1String("start"))
        return QStringLiteral("начало моделирования");
    if (reason == QLatin1String("step"))
        return QStringLiteral("шаг");
    if (reason == QLatin1String("pause"))
        return QStringLiteral("пауза");
    if (reason == QLatin1String("stop"))
        return QStringLiteral("точка остановки");
    return reason;
}

// Model time as the report writes a whole clock: without a fraction when it has none.
QString timeText(double clock)
{
    return QString::number(clock, 'g', 15);
}

} // namespace

QString text(const ModelSession::View &view, bool finished)
{
    if (finished)
        return QStringLiteral("Моделирование окончено, время %1").arg(timeText(view.clock));
    if (!view.paused)
        return QStringLiteral("Идёт моделирование, время %1").arg(timeText(view.clock));
    QStringList parts{reasonText(view.stopReason)};
    parts.removeAll(QString());
    if (view.activeLine > 0)
        parts << QStringLiteral("строка %1").arg(view.activeLine);
    parts << QStringLiteral("время %1").arg(timeText(view.clock));
    return QStringLiteral("Остановлено: ") + parts.join(QStringLiteral(", "));
}

} // namespace StopDescription
