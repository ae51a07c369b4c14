#pragma once

#include "check.h"
#include "results_file.h"

#include <string>
#include <vector>

// One figure of report.gps: record `word` keyed by its first field (empty key: the first such record).
struct Figure
{
    std::string word;
    std::string key;
    int field;
    double expected;
};

// Compares each figure exactly (to the file's 6 decimals).
void checkFigures(Checker &c, const ResultsFile &results, int report, const std::vector<Figure> &figures);

// ENTRY_COUNT and CURRENT_COUNT of every block, in location order.
void checkBlockCounts(Checker &c, const ResultsFile &results, int report, const std::vector<double> &entries,
                      const std::vector<double> &current);

// The report's identities: AVE.(-0) from AVE.TIME and the zero entries, AVE.CONT. times the run length
// equals AVE.TIME times ENTRIES for every queue, and UTIL. times the run length equals ENTRIES times
// AVE. TIME for every facility idle at the end.
void checkIdentities(Checker &c, const ResultsFile &results, int report);

double runLength(const ResultsFile &results, int report);
