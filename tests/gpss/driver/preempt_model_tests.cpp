// Facilities taken away: the shipped machine shop example against its figures worked by hand, and the
// report's facility and storage columns for preemption and availability.
#include "groups.h"

#include "figures.h"
#include "model_run.h"
#include "report_text.h"

#include <vector>

namespace {

using namespace field;

// The words of one line of the .rpt, split at blanks.
std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t start = line.find_first_not_of(' ', i);
        if (start == std::string::npos)
            break;
        const std::size_t end = line.find(' ', start);
        out.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        i = end == std::string::npos ? line.size() : end;
    }
    return out;
}

} // namespace

int machineShopTests(const Options &options, Checker &c)
{
    {
        // gpss/examples/machine_shop.gps: every figure worked by hand in the model's comment.
        c.setContext("machine_shop.gps");
        Sandbox box;
        std::filesystem::copy_file(options.examples / "machine_shop.gps", box.path("machine_shop.gps"));
        const ModelRun run = runModelIn(box, options, "machine_shop.gps", c);
        c.check(run.results.errors().empty(), "no ERROR records");
        checkFigures(c, run.results, 1,
                     {{"CLOCK", "", EndTime, 9990},
                      {"FACILITY", "MACH", FacEntries, 499 + 99},
                      {"FACILITY", "MACH", FacUtil, (499 * 8 + 99 * 25) / 9990.0},
                      {"FACILITY", "MACH", FacAveTime, (499 * 8 + 99 * 25) / 598.0},
                      {"FACILITY", "MACH", FacAvailable, 1},
                      {"QUEUE", "LINE", QMax, 1},
                      {"QUEUE", "LINE", QEntries, 499},
                      {"QUEUE", "LINE", QEntriesZero, 499 - 2 * 99},
                      {"QUEUE", "LINE", QAveCont, 99 * 14 / 9990.0},
                      {"QUEUE", "LINE", QAveTime, 99 * 14 / 499.0},
                      {"QUEUE", "LINE", QAveNonZero, 7},
                      {"TABLE", "TIME", 2, (202 * 8 + 99 * (9 + 21 + 33)) / 499.0},
                      {"TABLE", "TIME", 5, 499}});
        checkIdentities(c, run.results, 1);
    }
    {
        // A report taken during a breakdown: the interrupted job (INTER), a second breakdown waiting to
        // preempt (PEND), a job on the delay chain, a storage taken out of service (AVL.).
        c.setContext("report during a breakdown");
        const ModelRun run = runModelText(options, "during.gps",
                                          "BAY      STORAGE   2\n"
                                          "         GENERATE  ,,0,1\n"
                                          "         SEIZE     MACH\n"
                                          "         ADVANCE   100\n"
                                          "         RELEASE   MACH\n"
                                          "         TERMINATE\n"
                                          "         GENERATE  ,,10,2\n"
                                          "         PREEMPT   MACH\n"
                                          "         ADVANCE   50\n"
                                          "         RETURN    MACH\n"
                                          "         TERMINATE\n"
                                          "         GENERATE  ,,20,1\n"
                                          "         SUNAVAIL  BAY\n"
                                          "         SEIZE     MACH\n"
                                          "         TERMINATE\n"
                                          "         GENERATE  ,,30,1\n"
                                          "         TERMINATE 1\n"
                                          "         START     1\n",
                                          c);
        checkFigures(c, run.results, 1,
                     {{"FACILITY", "MACH", FacEntries, 2},
                      {"FACILITY", "MACH", FacOwner, 2},
                      {"FACILITY", "MACH", FacOwner + 1, 1},
                      {"FACILITY", "MACH", FacOwner + 2, 1},
                      {"FACILITY", "MACH", FacOwner + 4, 1},
                      {"STORAGE", "BAY", SAvl, 0}});
        const std::vector<std::string> lines = reportLines(run.report);
        const std::vector<std::string> facility = words(lineWithWords(lines, {"MACH", "2", "1.000"}));
        c.check(facility ==
                    std::vector<std::string>{"MACH", "2", "1.000", "15.000", "1", "2", "1", "1", "0", "1"},
                ".rpt row of MACH: OWNER 2, PEND 1, INTER 1, DELAY 1: " + lineWithWords(lines, {"MACH"}));
        const std::vector<std::string> storage = words(lineWithWords(lines, {"BAY", "2", "2"}));
        c.check(storage.size() == 11 && storage[6] == "0",
                ".rpt row of BAY: AVL. 0: " + lineWithWords(lines, {"BAY"}));
    }
    return c.failures();
}
