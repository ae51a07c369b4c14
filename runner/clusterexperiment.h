#pragma once

#include <QString>

#include <cstdint>

// An experiment prepared here and run anywhere (a cluster's array job): a folder with one subfolder per
// replication, each holding that replication's model copy, and experiment.txt saying what was prepared.
// The nodes need only the simulator; the summary of exactly the prepared replications is built here.
namespace ClusterExperiment {

struct Description
{
    QString model; // the model's file name, as the replications' copies are named after it
    QString hash;  // SHA-256 of the model's text (lines separated by '\n'), in hex
    int replications = 0;
    int confidence = 95;
    std::uint64_t base = 0;
};

const char descriptionFile[] = "experiment.txt";

// "$bank.gps" for bank.gps: the simulator names its results after the copy it ran.
QString copyName(const QString &model);

// "bank.exp.rpt" for bank.gps: the summary's name, as the workbench names its own.
QString summaryName(const QString &model);

// Writes dir/1 ... dir/N with the model copy of each replication and dir/experiment.txt, after removing
// the replication folders and summary an earlier preparation left. Throws AppError.
Description prepare(const QString &modelPath, int replications, int confidence, std::uint64_t base,
                    const QString &dir);
// The same for a model's text (lines separated by '\n') under its file name, as a window holds it.
Description prepareText(const QString &modelName, const QString &text, int replications, int confidence,
                        std::uint64_t base, const QString &dir);

// Reads dir/experiment.txt; throws AppError when it is missing or damaged.
Description read(const QString &dir);

// Whether an existing dir holds something other than an earlier preparation, which preparing there
// would remove numbered folders and a summary of: then it is refused.
bool holdsOtherFiles(const QString &dir);

struct Summary
{
    QString text;         // lines separated by '\n'
    bool anyUsed = false; // at least one replication counted
};

// The summary of replications 1..N of dir, in that order; a missing or failed one is named and left
// out. Throws AppError when a replication's copy is of another model or seed base than experiment.txt
// names (the folder holds someone else's results).
Summary summarize(const QString &dir);

} // namespace ClusterExperiment
