#pragma once

#include "replicationresults.h"

#include <QList>
#include <QString>

// The summary of an experiment: every figure of the standard report as a mean with its confidence
// interval over the replications that ran through, the figures that never changed once, and the
// replications that failed with their errors. Shared by the workbench and zelvar-summary.
namespace ExperimentSummary {

struct Replication
{
    QString label;   // "Прогон 3", or the results file it came from
    QString failure; // empty when it counts
    // The errors the simulator found in the model ("Строка 5: ..."), each with its line in the model.
    QStringList modelErrors;
    // The figures of each report; empty for a replication that failed.
    QList<ReplicationResults::Figures> reports;
};

struct Header
{
    QString title;       // the model's file name, or what the caller calls the experiment
    int confidence = 95; // 90, 95 or 99
    QString seeds;       // how the seeds were chosen; empty when unknown
};

// The header's note on seeds for replications seeded from base (ReplicationSeeds).
QString seedsNote(unsigned long long base);

// Lines separated by '\n'.
// The report of an experiment that stopped at its first replication: the model's errors, one a line,
// laid out as a run's report lists them.
QString modelErrors(const QString &title, const QStringList &errors);

QString build(const Header &header, const QList<Replication> &replications);

} // namespace ExperimentSummary
