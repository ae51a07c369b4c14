#include "model_run.h"

#include <chrono>
#include <cstdio>

ModelRun runModelIn(const Sandbox &box, const Options &options, const std::string &model, Checker &checker)
{
    checker.setContext(model);
    std::filesystem::copy_file(options.models / model, box.path(model),
                               std::filesystem::copy_options::overwrite_existing);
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
    if (checker.check(box.exists(rpt), "gpssrept.exe wrote " + rpt))
        run.report = box.read(rpt);
    return run;
}

ModelRun runModel(const Options &options, const std::string &model, Checker &checker)
{
    Sandbox box;
    return runModelIn(box, options, model, checker);
}
