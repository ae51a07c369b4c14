#pragma once
// The runner of the driver's tables of refused models.
//
// Which harness a new case goes in: a case about the programs themselves (exit codes, crashes, files
// left, the .rpt text, or a model so large or deep that it could bring the process down) goes in a
// table here; a model whose refusal or figures show in report.gps alone goes in the in-process tables
// of gpss/sim/tests, which are quicker.
#include "check.h"
#include "model_run.h"
#include "options.h"

#include <functional>
#include <string>
#include <vector>

// A model the simulator must refuse: its exit code, and its one ERROR record with the line at fault
// (0: the model as a whole) and part of the message (empty: any message).
struct ModelErrorCase
{
    std::string name; // the model's file name, also the context of failures
    std::string text;
    int exitCode;
    double line;
    std::string message;
};

// Runs each case through both programs; `more`, when given, checks what else a case must leave.
void checkModelErrors(const Options &options, Checker &c, const std::vector<ModelErrorCase> &cases,
                      const std::function<void(const ModelErrorCase &, const ModelRun &)> &more = {});
