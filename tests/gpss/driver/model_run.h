#pragma once

#include "check.h"
#include "options.h"
#include "results_file.h"
#include "sandbox.h"

#include <string>

// One model run the way the workbench does it: gpsspc.exe @MODEL, then gpssrept.exe report.gps
// MODEL.rpt, in a temporary directory holding a copy of the model.
struct ModelRun
{
    int simulatorExit = -1;
    int reporterExit = -1;
    std::string resultsText; // report.gps
    ResultsFile results;
    std::string report; // the .rpt bytes
};

// `model` is a file name under Options::models. Checks that both programs produced their files.
ModelRun runModel(const Options &options, const std::string &model, Checker &checker);
ModelRun runModelIn(const Sandbox &box, const Options &options, const std::string &model, Checker &checker);
// Runs a model given as text, written to `name` in a fresh temporary directory.
ModelRun runModelText(const Options &options, const std::string &name, const std::string &text,
                      Checker &checker);
