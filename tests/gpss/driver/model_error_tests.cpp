// Models that fail: compile errors name their line, a run error keeps the reports finished before it.
#include "groups.h"

#include "figures.h"
#include "model_run.h"
#include "report_text.h"

#include <algorithm>
#include <vector>

#include <sys/stat.h>

using namespace field;

int modelErrorTests(const Options &options, Checker &c)
{
    // Models that must not run: the ERROR record names the line at fault (0: the model as a whole).
    struct ErrorCase
    {
        const char *name;
        const char *text;
        double line;
    };
    const std::vector<ErrorCase> cases = {
        {"misspelt_block.gps",
         "        GENERATE  10\n        SEIZE     MACH\n        ADVANCE   5\n        RELESE    MACH\n"
         "        TERMINATE 1\n        START     10\n        END\n",
         4},
        {"undefined_label.gps",
         "        GENERATE  10\n        TERMINATE 1\n        TRANSFER  ,NOWHERE\n        START 1\n", 3},
        {"bad_function_point.gps",
         "EXPO     FUNCTION  RN1,C4\n0,0/.25,.288/.5,.69x/.75,1.386\n         GENERATE  10,FN$EXPO\n"
         "         TERMINATE 1\n         START     1\n",
         2},
        {"duplicate_label.gps",
         "A       GENERATE  10\n        TERMINATE 1\nA       TERMINATE 1\n        START 1\n", 3},
        {"start_without_count.gps", "        GENERATE  10\n        TERMINATE 1\n        START\n", 3},
        {"no_start.gps", "        GENERATE  10\n        TERMINATE 1\n", 0},
    };
    for (const auto &k : cases) {
        const ModelRun run = runModelText(options, k.name, k.text, c);
        const auto errors = run.results.errors();
        c.check(run.results.reportCount() == 0, "no report for a model with errors");
        if (c.check(errors.size() == 1, "one ERROR record, got " + std::to_string(errors.size()))) {
            c.equal(errors.front()->num(1), k.line, "ERROR names the line at fault");
            c.check(!errors.front()->text(2).empty(), "ERROR has a message");
        }
        const std::string where =
            k.line > 0 ? "Строка " + std::to_string(int(k.line)) + ":" : "ОШИБКИ МОДЕЛИ";
        c.check(containsText(run.report, "ОШИБКИ МОДЕЛИ") && containsText(run.report, where),
                ".rpt shows the error with its line");
    }
    {
        const ModelRun run = runModel(options, "run_error.gps", c);
        const auto errors = run.results.errors();
        c.check(run.results.reportCount() == 1, "the first run's report is kept");
        checkFigures(c, run.results, 1, {{"SAVEVALUE", "RES", SvValue, 25}, {"CLOCK", "", EndTime, 50}});
        if (c.check(errors.size() == 1, "one ERROR record")) {
            c.equal(errors.front()->num(1), 6, "ERROR names line 6, the SAVEVALUE dividing by zero");
            const auto &records = run.results.records();
            const auto endReport = std::find_if(records.begin(), records.end(), [](const ResultRecord &r) {
                return r.text(0) == "ENDREPORT";
            });
            c.check(endReport != records.end() && &*endReport < errors.front(), "ERROR comes after report 1");
        }
        c.check(containsText(run.report, "ОТЧЁТ 1") && containsText(run.report, "Строка 6:"),
                ".rpt shows report 1 and the run error");
    }
    {
        // A model path that is not a file says what it is; a results file that cannot be written says why.
        c.setContext("model path");
        Sandbox box;
        std::filesystem::create_directory(box.path("folder.gps"));
        c.equal(box.run(options.simulator, {"@folder.gps"}), 3, "a folder is not read");
        c.check(box.read("stdout.txt").find("это папка, а не файл модели") != std::string::npos,
                "a folder is called a folder: " + box.read("stdout.txt"));
        c.check(::mkfifo(box.path("pipe.gps").c_str(), 0600) == 0, "made a pipe");
        c.equal(box.run(options.simulator, {"@pipe.gps"}), 3, "a pipe is not read");
        c.check(box.read("stdout.txt").find("не обычный файл") != std::string::npos,
                "a pipe is called not a regular file: " + box.read("stdout.txt"));
        box.write("m.gps", " GENERATE 10\n TERMINATE 1\n START 1\n");
        std::filesystem::create_directory(box.path("report.gps.tmp"));
        c.check(box.run(options.simulator, {"@m.gps"}) != 0, "an unwritten results file is a failure");
        c.check(box.read("stdout.txt").find("Не удалось записать файл результатов report.gps в папку") !=
                        std::string::npos &&
                    box.read("stdout.txt").find("это папка, а не файл") != std::string::npos,
                "the folder and the reason are named: " + box.read("stdout.txt"));
    }
    return c.failures();
}
