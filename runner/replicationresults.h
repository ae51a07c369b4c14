#pragma once

#include "resultsfile.h"

#include <QList>
#include <QString>

// What the summary of an experiment takes from one replication's results file: the figures of each
// report, and why the replication can't count.
namespace ReplicationResults {

struct Figure
{
    QString name; // "FACILITY MACH UTIL.", "END_TIME", ...
    double value = 0;
};

using Figures = QList<Figure>;

// One list per report (each START that reports), figures in the order of the file's records.
QList<Figures> figures(const ResultsFile::Run &run);

// Why this replication can't count, or empty when it can: the first error (with the line of the user's
// model), else what is wrong with the file. insertedLine: the line of the simulator's copy that the
// user's model lacks (the seeds), so later lines are one less in the model; 0 for none.
QString failure(const ResultsFile::Run &run, int insertedLine = 0);
// Every error the simulator found in the model, as the report lists them ("Строка 5: ..."), with the
// lines of the user's model (insertedLine as for failure); empty for a run without model errors or
// one that stopped with an error after it reported.
QStringList modelErrors(const ResultsFile::Run &run, int insertedLine = 0);

} // namespace ReplicationResults
