// Deterministic models, whose every figure can be worked out by hand (see each model's comment).
#include "groups.h"

#include "figures.h"
#include "model_run.h"

#include <vector>

namespace {

using namespace field;

struct ExactReport
{
    int report;
    std::vector<double> entryCounts, currentCounts;
    std::vector<Figure> figures;
};

struct ExactModel
{
    const char *model;
    int reports;
    std::vector<ExactReport> expected;
    std::vector<double> fecTimes; // BDT of the future events chain of the last report, in order
};

const std::vector<ExactModel> &exactModels()
{
    // seize_only: arrivals 10, 20, ..., 1000, each served 5; the 100th leaves at 1005.
    // queue_timer: arrival i at 4i starts service at 7i-3; by 101, 25 arrived and 14 started;
    //   waits 3(i-1) for i <= 14 plus 101-4i for the 11 still waiting: 273 + 231 = 504.
    //   Busy 13 * 7 + (101 - 95) = 97.
    // storage_loss: arrivals 2, 7, 12, ...; every third is lost; 14 entered by 100, 12 left;
    //   occupancy 12 * 12 + (100 - 92) + (100 - 97) = 155.
    // reset_clear: 50 served by 505; RESET; 50 more by 1005; CLEAR restarts at 0, 10 by 105.
    static const std::vector<ExactModel> models = {
        {"seize_only.gps",
         1,
         {{1,
           {100, 100, 100, 100, 100},
           {0, 0, 0, 0, 0},
           {{"CLOCK", "", StartTime, 0},
            {"CLOCK", "", EndTime, 1005},
            {"CLOCK", "", Blocks, 5},
            {"CLOCK", "", Facilities, 1},
            {"FACILITY", "MACH", FacEntries, 100},
            {"FACILITY", "MACH", FacUtil, 500.0 / 1005},
            {"FACILITY", "MACH", FacAveTime, 5},
            {"FACILITY", "MACH", FacAvailable, 1}}}},
         {1010}},
        {"queue_timer.gps",
         1,
         {{1,
           {25, 25, 14, 14, 14, 13, 13, 1, 1},
           {0, 11, 0, 0, 1, 0, 0, 0, 0},
           {{"CLOCK", "", EndTime, 101},
            {"NAME", "WAIT", 2, 2},
            {"FACILITY", "MACH", FacEntries, 14},
            {"FACILITY", "MACH", FacUtil, 97.0 / 101},
            {"QUEUE", "LINE", QMax, 11},
            {"QUEUE", "LINE", QCont, 11},
            {"QUEUE", "LINE", QEntries, 25},
            {"QUEUE", "LINE", QEntriesZero, 1},
            {"QUEUE", "LINE", QAveCont, 504.0 / 101},
            {"QUEUE", "LINE", QAveTime, 504.0 / 25},
            {"QUEUE", "LINE", QAveNonZero, 504.0 / 24}}}},
         {102, 104, 202}},
        {"storage_loss.gps",
         1,
         {{1,
           {20, 20, 14, 14, 12, 12, 12, 12, 12, 6, 6, 6, 1, 1},
           {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
           {{"CLOCK", "", EndTime, 100},
            {"CLOCK", "", Storages, 1},
            {"STORAGE", "BAY", SCap, 2},
            {"STORAGE", "BAY", SRemain, 0},
            {"STORAGE", "BAY", SMin, 0},
            {"STORAGE", "BAY", SMax, 2},
            {"STORAGE", "BAY", SEntries, 14},
            {"STORAGE", "BAY", SAvl, 1},
            {"STORAGE", "BAY", SAveC, 1.55},
            {"STORAGE", "BAY", SUtil, 0.775},
            {"TABLE", "TRANS", TMean, 12},
            {"TABLE", "TRANS", TStdDev, 0},
            {"TABLE", "TRANS", TEntries, 12},
            {"SAVEVALUE", "DONE", SvValue, 12},
            {"SAVEVALUE", "LOST", SvValue, 6},
            {"SAVEVALUE", "BASE", SvValue, 7},
            {"SAVEVALUE", "DOUBLE", SvValue, 2 * 12 + 7}}}},
         {102, 104, 109, 200}},
        {"reset_clear.gps",
         3,
         {{1,
           {50, 50, 50, 50, 50},
           {0, 0, 0, 0, 0},
           {{"CLOCK", "", StartTime, 0},
            {"CLOCK", "", EndTime, 505},
            {"FACILITY", "MACH", FacEntries, 50},
            {"FACILITY", "MACH", FacUtil, 250.0 / 505}}},
          {2,
           {50, 50, 50, 50, 50},
           {0, 0, 0, 0, 0},
           {{"CLOCK", "", StartTime, 505},
            {"CLOCK", "", EndTime, 1005},
            {"FACILITY", "MACH", FacEntries, 50},
            {"FACILITY", "MACH", FacUtil, 0.5},
            {"FACILITY", "MACH", FacAveTime, 5}}},
          {3,
           {10, 10, 10, 10, 10},
           {0, 0, 0, 0, 0},
           {{"CLOCK", "", StartTime, 0},
            {"CLOCK", "", EndTime, 105},
            {"FACILITY", "MACH", FacEntries, 10},
            {"FACILITY", "MACH", FacUtil, 50.0 / 105}}}},
         {110}},
    };
    return models;
}

} // namespace

int exactModelTests(const Options &options, Checker &c)
{
    for (const auto &m : exactModels()) {
        const ModelRun run = runModel(options, m.model, c);
        c.check(run.results.errors().empty(), "no ERROR records");
        c.check(run.results.reportCount() == m.reports, "reports: " + std::to_string(m.reports) + ", got " +
                                                            std::to_string(run.results.reportCount()));
        for (const auto &r : m.expected) {
            checkBlockCounts(c, run.results, r.report, r.entryCounts, r.currentCounts);
            checkFigures(c, run.results, r.report, r.figures);
            checkIdentities(c, run.results, r.report);
        }
        std::vector<double> fec;
        for (const auto *x : run.results.all("FEC", m.reports))
            fec.push_back(x->num(Time));
        c.check(fec == m.fecTimes, "future events chain holds the expected transactions, in time order");
    }
    return c.failures();
}

int repeatedRunTests(const Options &options, Checker &c)
{
    // A stochastic model: its random number streams must start from the same seeds every run.
    const std::string model = "barber.gps";
    Sandbox first, second;
    const ModelRun a = runModelIn(first, options, model, c);
    auto withoutEnd = [](const std::string &text) { return text.substr(0, text.rfind("\nEND\t")); };
    c.check(!a.resultsText.empty() &&
                withoutEnd(a.resultsText) == withoutEnd(runModelIn(second, options, model, c).resultsText),
            "report.gps the same apart from the run time on its END line");

    // Same results, same report: the header time comes from report.gps, so give both the same time.
    std::filesystem::last_write_time(second.path("report.gps"),
                                     std::filesystem::last_write_time(first.path("report.gps")));
    c.check(second.run(options.reporter, {"report.gps", "barber.rpt"}) == 0, "report written again");
    c.check(first.read("barber.rpt") == second.read("barber.rpt"),
            "the two .rpt files are byte for byte the same");
    return c.failures();
}
