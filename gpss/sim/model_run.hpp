#pragma once
// One run of a model file: compile, execute the control statements, collect report.gps text.
#include "engine.hpp"

#include <string>
#include <string_view>

namespace gpss {

class ResultsWriter;

enum ExitCode : int
{
    kExitOk = 0,
    kExitModelErrors = 1,
    kExitRunError = 2,
    kExitUnreadable = 3
};

struct RunResult
{
    std::string results; // the whole report.gps text
    int exitCode = kExitOk;
    std::vector<Diagnostic> errors;
    std::size_t errorCount = 0; // errors found, of which `errors` may show only the first ones
    std::int64_t clock = 0;
    std::int64_t blockEntries = 0;
};

// modelName is written into the MODEL record; bytes are the model file's contents. When stop is set
// (by a signal handler) the run ends with a report of where it stood and an error saying so. An
// observer (an interactive session) is attached to the engine for the whole run. retryLists off runs
// the plain loop that retries every refused transaction at every scan (for tests to compare with).
RunResult runModel(std::string_view bytes, const std::string &modelName,
                   const Engine::Progress &progress = {}, const volatile std::sig_atomic_t *stop = nullptr,
                   RunObserver *observer = nullptr, bool retryLists = true);

// Carries out the model's control statements in order (START, RESET, CLEAR, INITIAL...), a report
// into writer for each START that asks for one. Run errors and a stop come out as exceptions.
void executeCommands(const Model &model, Engine &engine, ResultsWriter &writer);

// The results of a model file that could not be read.
RunResult unreadableModel(const std::string &modelName, const std::string &reason);

} // namespace gpss
