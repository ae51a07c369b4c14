// Models that fail: compile errors name their line, a run error keeps the reports finished before it.
#include "groups.h"

#include "error_cases.h"
#include "figures.h"
#include "model_run.h"
#include "report_text.h"

#include <algorithm>
#include <vector>

#include <sys/stat.h>

using namespace field;

namespace {

// 60000 functions Z1..Z60000, each the argument (or, with E points, the value) of the one before, and
// a block that reads the first: far deeper than evaluation may go.
std::string functionChain(bool throughPoints)
{
    constexpr int depth = 60000;
    std::string text;
    for (int i = 1; i <= depth; ++i) {
        const std::string next = i < depth ? "FN$Z" + std::to_string(i + 1) : "P1";
        text += "Z" + std::to_string(i) +
                (throughPoints ? " FUNCTION P1,E1\n1," + next + "\n" : " FUNCTION " + next + ",D1\n9,7\n");
    }
    return text + " GENERATE ,,,1\n SAVEVALUE A,FN$Z1\n TERMINATE 1\n START 1\n";
}

} // namespace

int modelErrorTests(const Options &options, Checker &c)
{
    // Models that must not run: the ERROR record names the line at fault (0: the model as a whole).
    const std::vector<ModelErrorCase> refused = {
        {"misspelt_block.gps",
         "        GENERATE  10\n        SEIZE     MACH\n        ADVANCE   5\n        RELESE    MACH\n"
         "        TERMINATE 1\n        START     10\n        END\n",
         1, 4, "неизвестная операция 'RELESE'"},
        {"undefined_label.gps",
         "        GENERATE  10\n        TERMINATE 1\n        TRANSFER  ,NOWHERE\n        START 1\n", 1, 3,
         "метка 'NOWHERE' не определена"},
        {"bad_function_point.gps",
         "EXPO     FUNCTION  RN1,C4\n0,0/.25,.288/.5,.69x/.75,1.386\n         GENERATE  10,FN$EXPO\n"
         "         TERMINATE 1\n         START     1\n",
         1, 2, "неверная точка функции"},
        {"duplicate_label.gps",
         "A       GENERATE  10\n        TERMINATE 1\nA       TERMINATE 1\n        START 1\n", 1, 3,
         "метка 'A' уже определена в строке 1"},
        {"start_without_count.gps", "        GENERATE  10\n        TERMINATE 1\n        START\n", 1, 3, ""},
        {"no_start.gps", "        GENERATE  10\n        TERMINATE 1\n", 1, 0, "нет оператора START"},
    };
    checkModelErrors(options, c, refused, [&](const ModelErrorCase &k, const ModelRun &run) {
        c.check(run.results.reportCount() == 0, "no report for a model with errors");
        const std::string where =
            k.line > 0 ? "Строка " + std::to_string(int(k.line)) + ":" : "ОШИБКИ МОДЕЛИ";
        c.check(containsText(run.report, "ОШИБКИ МОДЕЛИ") && containsText(run.report, where),
                ".rpt shows the error with its line");
    });
    // No depth of nesting may bring the simulator down: a run error at the block, with its report.
    const std::vector<ModelErrorCase> tooDeep = {
        {"function_chain.gps", functionChain(false), 2, 120002, "вычисление вложено глубже"},
        {"function_chain_points.gps", functionChain(true), 2, 120002, "вычисление вложено глубже"},
    };
    checkModelErrors(options, c, tooDeep, [&](const ModelErrorCase &, const ModelRun &run) {
        c.check(containsText(run.report, "Строка 120002:"), ".rpt shows the run error with its line");
    });
    c.setContext("run_error.gps");
    {
        const ModelRun run = runModel(options, "run_error.gps", c);
        const auto errors = run.results.errors();
        // Report 1 of the finished START, then report 2 of where the second stood at the error.
        c.check(run.results.reportCount() == 2, "the first run's report and the report at the error");
        checkFigures(c, run.results, 1, {{"SAVEVALUE", "RES", SvValue, 25}, {"CLOCK", "", EndTime, 50}});
        checkFigures(c, run.results, 2, {{"SAVEVALUE", "RES", SvValue, 25}, {"CLOCK", "", EndTime, 60}});
        if (c.check(errors.size() == 1, "one ERROR record")) {
            c.equal(errors.front()->num(1), 6, "ERROR names line 6, the SAVEVALUE dividing by zero");
            const auto &records = run.results.records();
            const auto lastEnd = std::find_if(records.rbegin(), records.rend(),
                                              [](const ResultRecord &r) { return r.text(0) == "ENDREPORT"; });
            c.check(lastEnd != records.rend() && &*lastEnd < errors.front(), "ERROR comes after report 2");
        }
        c.check(containsText(run.report, "ОТЧЁТ 1") && containsText(run.report, "ОТЧЁТ 2") &&
                    containsText(run.report, "Строка 6:"),
                ".rpt shows both reports and the run error");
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
