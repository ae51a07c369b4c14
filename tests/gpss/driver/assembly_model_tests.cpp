// Assembly sets and PRINT through both programs: the shipped assembly line example against figures
// worked by hand, and what PRINT blocks wrote shown in the readable report in run order.
#include "groups.h"

#include "figures.h"
#include "model_run.h"
#include "report_text.h"

#include <algorithm>
#include <vector>

using namespace field;

namespace {

std::ptrdiff_t lineIndex(const std::vector<std::string> &lines, const std::vector<std::string> &words)
{
    const std::string found = lineWithWords(lines, words);
    if (found.empty())
        return -1;
    return std::find(lines.begin(), lines.end(), found) - lines.begin();
}

} // namespace

int assemblyModelTests(const Options &options, Checker &c)
{
    {
        // gpss/examples/assembly_line.gps: the figures of its comment.
        Sandbox box;
        std::filesystem::copy_file(options.examples / "assembly_line.gps", box.path("assembly_line.gps"));
        const ModelRun run = runModelIn(box, options, "assembly_line.gps", c);
        c.check(run.results.errors().empty(), "no ERROR records");
        checkBlockCounts(c, run.results, 1,
                         {101, 101, 303, 303, 302, 302, 302, 300, 300, 100, 100, 100, 100, 100},
                         {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
        checkFigures(c, run.results, 1,
                     {{"CLOCK", "", EndTime, 4055},
                      {"CLOCK", "", FreeMemory, 1000000 - 4},
                      {"FACILITY", "1", FacEntries, 101},
                      {"FACILITY", "1", FacUtil, 3015.0 / 4055},
                      {"FACILITY", "2", FacEntries, 201},
                      {"FACILITY", "2", FacUtil, 4015.0 / 4055},
                      {"FACILITY", "ASSY", FacEntries, 100},
                      {"FACILITY", "ASSY", FacUtil, 1500.0 / 4055},
                      {"FACILITY", "ASSY", FacAveTime, 15},
                      {"QUEUE", "2", QEntries, 202},
                      {"QUEUE", "2", QEntriesZero, 101},
                      {"QUEUE", "2", QAveCont, 2015.0 / 4055},
                      {"QUEUE", "2", QAveTime, 2015.0 / 202},
                      {"QUEUE", "1", QEntriesZero, 101},
                      {"TABLE", "LEAD", TMean, 55},
                      {"TABLE", "LEAD", TStdDev, 0},
                      {"TABLE", "LEAD", TEntries, 100}});
        checkIdentities(c, run.results, 1);
        // The 101st order's parts (transactions 299, 303, 304) all carry its number as their set.
        for (const auto *x : run.results.all("FEC", 1)) {
            if (x->num(XactNumber) != 302) // the next order, not made yet
                c.equal(x->num(Assem), 299, "ASSEM of transaction " + x->text(XactNumber));
        }
        const auto cec = run.results.all("CEC", 1);
        c.check(cec.size() == 1 && cec.front()->num(Assem) == 299, "the waiting cover is of set 299");
    }
    {
        // PRINT output comes in run order before the report it precedes, one heading per PRINT.
        const ModelRun run = runModelText(options, "print.gps",
                                          " GENERATE 10,,,2\n SEIZE CLERK\n SAVEVALUE 1+,1\n PRINT 1,1,X\n"
                                          " PRINT ,,F\n ADVANCE 5\n RELEASE CLERK\n TERMINATE 1\n START 2\n",
                                          c);
        const auto lines = reportLines(run.report);
        const std::ptrdiff_t first =
            lineIndex(lines, {"PRINT", "X,", cp1251("строка"), "4,", cp1251("время"), "10"});
        const std::ptrdiff_t facility =
            lineIndex(lines, {"PRINT", "F,", cp1251("строка"), "5,", cp1251("время"), "10"});
        const std::ptrdiff_t second =
            lineIndex(lines, {"PRINT", "X,", cp1251("строка"), "4,", cp1251("время"), "20"});
        const std::ptrdiff_t report = lineIndex(lines, {cp1251("ОТЧЁТ"), "1"});
        c.check(first >= 0 && first < facility && facility < second && second < report,
                "PRINT headings in run order, before the report");
        c.check(
            first >= 0 &&
                !lineWithWords({lines.begin() + first, lines.begin() + facility}, {"1", "0", "1"}).empty(),
            "the first PRINT shows savevalue 1 = 1");
        c.check(
            facility >= 0 &&
                !lineWithWords({lines.begin() + facility, lines.begin() + second}, {"CLERK", "1"}).empty(),
            "the PRINT of facilities shows CLERK");
    }
    {
        // A PRINT in a loop: the report says where its output was cut short.
        const ModelRun run = runModelText(options, "loop.gps",
                                          " GENERATE ,,,1\nL PRINT ,,X\n SAVEVALUE 1+,1\n TEST GE X1,3000,L\n"
                                          " TERMINATE 1\n START 1\n",
                                          c);
        c.equal(run.simulatorExit, 0, "the run itself succeeds");
        c.check(containsText(run.report, "дальнейший вывод PRINT опущен (не больше 1000 выводов"),
                "the cut is reported: a limit, not an error");
        c.check(run.resultsText.size() < 200000,
                "report.gps stays small: " + std::to_string(run.resultsText.size()));
    }
    {
        // PRINT groups that do not nest properly are a damaged file, said with the line.
        struct Case
        {
            const char *label;
            const char *body;
            const char *shown;
        };
        const std::vector<Case> cases = {
            {"ENDPRINT alone", "ENDPRINT\n", "строка 3: запись ENDPRINT без записи PRINT."},
            {"PRINT inside a report", "REPORT\t1\nPRINT\t5\t4\tX\n", "строка 4: запись PRINT внутри отчёта."},
            {"PRINT closed as a report", "PRINT\t5\t4\tX\nENDREPORT\n",
             "строка 4: вывод PRINT закончен записью ENDREPORT."},
            {"PRINT left open", "PRINT\t5\t4\tX\nSAVEVALUE\t1\t0\t3\n",
             "строка 5: вывод PRINT не закончен записью ENDPRINT."},
        };
        for (const Case &k : cases) {
            c.setContext(k.label);
            Sandbox box;
            box.write("report.gps",
                      std::string("ZELVAR-GPSS-RESULTS\t1\nMODEL\tm.gps\n") + k.body + "END\t0\n");
            c.equal(box.run(options.reporter, {"report.gps", "bad.rpt"}), 1, "exit code 1");
            c.check(containsText(box.read("bad.rpt"), k.shown),
                    std::string("report shows \"") + k.shown + "\"");
        }
    }
    return c.failures();
}
