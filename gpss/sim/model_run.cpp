/*
 * Takes a model from raw bytes to the finished results text. The text is decoded, split, parsed
 * and compiled; if there are errors they are written out and no engine is created. Otherwise the
 * engine is set up completely before the commands run, because they drive the whole simulation.
 * Failures during the run arrive as exceptions and become entries in the result's error list,
 * which then decides the exit code.
 */
#include "model_run.hpp"

#include "model_compiler.hpp"
#include "results_writer.hpp"
#include "source_text.hpp"
#include "statement_parser.hpp"

#include <chrono>
#include <new>
#include <string>

namespace gpss {
namespace {

// The steady clock keeps the elapsed time right even if the system time is changed meanwhile.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

void executeCommands(const Model &model, Engine &engine, ResultsWriter &writer)
{
    for (const Command &c : model.commands) {
        switch (c.kind) {
        case Command::Kind::Start:
            engine.start(c.count);
            if (!c.noReport)
                writer.addReport(engine);
            break;
        case Command::Kind::Reset:
            engine.reset();
            break;
        case Command::Kind::Clear:
            engine.clear();
            break;
        case Command::Kind::SetCapacity:
            try {
                engine.setStorageCapacity(c.index, c.value);
            } catch (const RunError &e) {
                // An error raised without a line gets the line of the command that caused it, so
                // the user can still find the statement.
                throw RunError(e.line() != 0 ? e.line() : c.line, e.what());
            }
            break;
        case Command::Kind::SetInitial:
            engine.setInitial(c.index, c.value);
            break;
        case Command::Kind::SetLogicInitial:
            // The command carries a plain integer; any value other than 0 sets the switch.
            engine.setLogicInitial(c.index, c.value != 0);
            break;
        case Command::Kind::SetSeeds:
            engine.setSeeds(c.seeds);
            break;
        case Command::Kind::SetMatrixInitial:
            engine.setMatrixInitial(c.index, c.row, c.column, c.value);
            break;
        }
    }
}

RunResult runModel(std::string_view bytes, const std::string &modelName, const Engine::Progress &progress,
                   const volatile std::sig_atomic_t *stop, RunObserver *observer, bool retryLists)
{
    const auto started = std::chrono::steady_clock::now();
    RunResult result;
    // Declared before the engine, so it outlives it: the print callback set below holds references
    // to both.
    ResultsWriter writer(modelName);
    CompiledModel compiled = compileModel(parseStatements(splitLines(decodeModelText(bytes))));
    if (!compiled.errors.empty()) {
        writer.addErrors(compiled.errors);
        result.errors = std::move(compiled.errors);
        result.errorCount = compiled.errorCount;
        result.exitCode = kExitModelErrors;
        result.results = writer.finish(secondsSince(started));
        return result;
    }
    Engine engine(compiled.model);
    if (progress)
        engine.setProgress(progress, std::chrono::milliseconds(250));
    engine.setStopFlag(stop);
    engine.setRetryLists(retryLists);
    engine.setPrinter([&](const Engine::PrintRequest &request) { writer.addPrint(engine, request); });
    if (observer) {
        engine.setObserver(observer);
        // Attached before the first command, so the observer is there for the whole run.
        observer->attach(engine);
    }
    try {
        // The first exception ends the command loop, so the commands after it are not carried out.
        executeCommands(compiled.model, engine, writer);
    } catch (const Interrupted &) {
        writer.addReport(engine);
        result.errors.push_back(
            {0, "моделирование прервано пользователем (время " + std::to_string(engine.span().clock) + ")"});
    } catch (const RunError &e) {
        // Where the run stood, as for a stop: the user sees the state the error came from.
        writer.addReport(engine);
        result.errors.push_back({e.line(), e.what()});
    } catch (const std::bad_alloc &) {
        // Unlike the two cases above, no report is added here, since building one would need more
        // memory.
        result.errors.push_back({0, "недостаточно памяти для моделирования"});
    }
    // Runs after a normal end and after each failure caught above, while the engine still exists.
    if (observer)
        observer->detach();
    // An empty list leaves the exit code at its default, kExitOk.
    if (!result.errors.empty()) {
        result.errorCount = result.errors.size();
        writer.addErrors(result.errors);
        result.exitCode = kExitRunError;
    }
    // Filled in after a failed run too, showing how far it got.
    result.clock = engine.span().clock;
    result.blockEntries = static_cast<std::int64_t>(engine.blockEntries());
    result.results = writer.finish(secondsSince(started));
    return result;
}

RunResult unreadableModel(const std::string &modelName, const std::string &reason)
{
    RunResult result;
    ResultsWriter writer(modelName);
    result.errors.push_back({0, reason});
    result.errorCount = 1;
    writer.addErrors(result.errors);
    result.exitCode = kExitUnreadable;
    // The time is zero because nothing was compiled or run.
    result.results = writer.finish(0.0);
    return result;
}

} // namespace gpss
