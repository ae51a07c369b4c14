#include "experimentprogress.h"

namespace ExperimentProgress {
namespace {

QString duration(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 с").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 мин %2 с").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("%1 ч %2 мин").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

} // namespace

QString text(int ended, int total, qint64 elapsedMs)
{
    QString out = QStringLiteral("Прогонов: %1 из %2").arg(ended).arg(total);
    // Nothing to judge by before the first replication ends, nothing left after the last.
    if (ended <= 0 || ended >= total)
        return out;
    const qint64 leftMs = elapsedMs * (total - ended) / ended;
    return out + QStringLiteral(", осталось около ") + duration((leftMs + 999) / 1000);
}

} // namespace ExperimentProgress
