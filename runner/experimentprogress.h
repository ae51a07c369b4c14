#pragma once

#include <QString>

// How far an experiment has come, in words for its progress bar: the replications ended of all, and
// the time left, judged from the time the ended ones took.
namespace ExperimentProgress {

QString text(int ended, int total, qint64 elapsedMs);

} // namespace ExperimentProgress
