#include "model_run.h"

#include "report_text.h"
#include "report_words.h"

#include <chrono>
#include <cstdio>

namespace {

// The .rpt is cp1251 text with CR LF ends, and has a section, with its column words, exactly for
// each kind of entity in report.gps.
void checkReportText(Checker &c, const ModelRun &run)
{
    c.check(hasOnlyCrLfLineEnds(run.report), ".rpt lines end with CR LF");
    c.check(run.results.reportCount() == 0 || containsText(run.report, "ОТЧЁТ 1"),
            ".rpt is cp1251 and names report 1");
    const auto lines = reportLines(run.report);
    const char *recordOfSection[] = {"CLOCK",   "NAME",      "BLOCK",     "FACILITY", "QUEUE",
                                     "STORAGE", "TABLE",     "SAVEVALUE", "CEC",      "FEC",
                                     "LOGIC",   "USERCHAIN", "MATRIX"};
    const auto &sections = sectionColumnWords();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        bool inResults = false;
        for (int r = 1; r <= run.results.reportCount(); ++r)
            inResults = inResults || !run.results.all(recordOfSection[s], r).empty();
        const bool inReport = !lineWithWords(lines, sections[s]).empty();
        c.check(inReport == inResults, std::string(".rpt ") + (inResults ? "has" : "leaves out") +
                                           " the section headed " + sections[s].front());
    }
}

} // namespace

ModelRun runModelIn(const Sandbox &box, const Options &options, const std::string &model, Checker &checker)
{
    checker.setContext(model);
    if (!box.exists(model))
        std::filesystem::copy_file(options.models / model, box.path(model));
    ModelRun run;
    const auto started = std::chrono::steady_clock::now();
    run.simulatorExit = box.run(options.simulator, {"@" + model});
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::printf("     [%s] simulated in %.2f s\n", model.c_str(), took.count());
    if (!checker.check(box.exists("report.gps"),
                       "gpsspc.exe wrote report.gps (stderr: " + box.read("stderr.txt") + ")"))
        return run;
    run.resultsText = box.read("report.gps");
    run.results = ResultsFile::parse(run.resultsText);
    checker.check(run.results.hasVersionLine(), "report.gps starts with its version line");
    checker.check(run.results.endsWithEnd(), "report.gps ends with END");

    const std::string rpt = model.substr(0, model.rfind('.')) + ".rpt";
    run.reporterExit = box.run(options.reporter, {"report.gps", rpt});
    checker.check(run.reporterExit == 0, "gpssrept.exe exit code 0, got " + std::to_string(run.reporterExit));
    if (checker.check(box.exists(rpt), "gpssrept.exe wrote " + rpt)) {
        run.report = box.read(rpt);
        checkReportText(checker, run);
    }
    return run;
}

ModelRun runModel(const Options &options, const std::string &model, Checker &checker)
{
    Sandbox box;
    return runModelIn(box, options, model, checker);
}

ModelRun runModelText(const Options &options, const std::string &name, const std::string &text,
                      Checker &checker)
{
    Sandbox box;
    box.write(name, text);
    return runModelIn(box, options, name, checker);
}
