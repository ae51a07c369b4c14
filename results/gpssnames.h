#pragma once

#include <QString>

// The names of the bundled GPSS programs and of the files they pass between them. The workbench, the
// experiments and zelvar-summary all take them from here.
namespace GpssNames {

// The simulator: "gpsspc.exe @MODEL" writes the results file into its current directory.
inline QString simulator()
{
    return QStringLiteral("gpsspc.exe");
}

// The report program: "gpssrept.exe report.gps NAME.rpt" lays the results out as a readable report.
inline QString reportProgram()
{
    return QStringLiteral("gpssrept.exe");
}

// The results file of a run (gpss/RESULTS_FORMAT.md).
inline QString resultsFile()
{
    return QStringLiteral("report.gps");
}

} // namespace GpssNames
