// Test driver for the GPSS programs: gpss_tests GROUP --sim PATH --rept PATH --models DIR --fixtures DIR
#include "groups.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

int main(int argc, char **argv)
{
    std::map<std::string, int (*)(const Options &, Checker &)> groups = {
        {"report_layout", reportLayoutTests},     {"report_encoding", reportEncodingTests},
        {"report_sections", reportSectionsTests}, {"report_bad_input", reportBadInputTests},
        {"report_usage", reportUsageTests},       {"exact_models", exactModelTests},
        {"repeated_run", repeatedRunTests},       {"model_errors", modelErrorTests},
        {"queueing_theory", queueingTheoryTests}, {"loss_and_function", lossAndFunctionTests},
        {"matrix_models", matrixModelTests},      {"matrix_errors", matrixErrorTests},
        {"matrix_example", matrixExampleTests},   {"machine_shop", machineShopTests},
        {"assembly_models", assemblyModelTests},
    };
    groups.insert({{"example_telephone", telephoneExchangeTests},
                   {"example_bank", bankTests},
                   {"examples_run_clean", examplesRunCleanTests}});
    groups.insert({{"session_steps", sessionStepTests},
                   {"session_report", sessionReportTests},
                   {"session_commands", sessionCommandTests}});
    Options options;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--sim")
            options.simulator = argv[i + 1];
        else if (key == "--rept")
            options.reporter = argv[i + 1];
        else if (key == "--models")
            options.models = argv[i + 1];
        else if (key == "--fixtures")
            options.fixtures = argv[i + 1];
        else if (key == "--examples")
            options.examples = argv[i + 1];
    }
    const auto group = argc > 1 ? groups.find(argv[1]) : groups.end();
    if (group == groups.end()) {
        std::fprintf(stderr, "usage: gpss_tests GROUP --sim PATH --rept PATH --models DIR --fixtures DIR\n");
        return 2;
    }
    Checker checker;
    try {
        group->second(options, checker);
    } catch (const std::exception &e) {
        std::printf("FAIL [%s] exception: %s\n", argv[1], e.what());
        return 1;
    }
    std::printf("%s: %d failed check(s)\n", argv[1], checker.failures());
    return checker.failures() == 0 ? 0 : 1;
}
