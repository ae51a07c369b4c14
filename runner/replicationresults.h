#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the summary of an experiment needs from one simulator results file (report.gps): the figures
// of each report, the errors, and whether the file was whole.
namespace ReplicationResults {

struct Figure
{
    QString name; // "FACILITY MACH UTIL.", "END_TIME", ...
    double value = 0;
};

struct ModelError
{
    int line = 0; // 0: the error belongs to no line
    QString message;
};

struct Results
{
    enum class Problem
    {
        None,
        Missing,    // no file
        Unreadable, // not our results file, or a version we don't know
        CutShort,   // no END line: the simulator did not finish writing it
    };
    Problem problem = Problem::None;
    QList<ModelError> errors;
    // One list per report (each START that reports), figures in file order.
    QList<QList<Figure>> reports;
};

Results parse(const QByteArray &text);
Results read(const QString &path);

// Why this replication can't count, or empty when it can: the first error (with the line of the user's
// model), else what is wrong with the file. insertedLine: the line of the simulator's copy that the
// user's model lacks (the seeds), so later lines are one less in the model; 0 for none.
QString failure(const Results &results, int insertedLine = 0);

} // namespace ReplicationResults
