// The GPSS statement parser and model compiler on any model text, and a compiled model run for a
// bounded number of block entries, its results written as the simulator writes them.
#include "engine.hpp"
#include "model_compiler.hpp"
#include "model_run.hpp"
#include "results_writer.hpp"
#include "source_text.hpp"
#include "statement_parser.hpp"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <new>
#include <string_view>

namespace {

// The engine reports progress every 4096 block entries at most; after this many reports it is asked
// to stop, as a user would stop an endless run.
constexpr int kProgressReports = 4;

void run(gpss::Model &model, gpss::ResultsWriter &writer)
{
    gpss::Engine engine(model);
    volatile std::sig_atomic_t stop = 0;
    int reports = 0;
    engine.setProgress(
        [&](std::int64_t, std::int64_t) {
            if (++reports >= kProgressReports)
                stop = 1;
        },
        std::chrono::milliseconds(0));
    engine.setStopFlag(&stop);
    try {
        gpss::executeCommands(model, engine, writer);
    } catch (const gpss::Interrupted &) {
        writer.addReport(engine);
    } catch (const gpss::RunError &e) {
        writer.addError({e.line(), e.what()});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    gpss::CompiledModel compiled =
        gpss::compileModel(gpss::parseStatements(gpss::splitLines(gpss::decodeModelText(bytes))));
    gpss::ResultsWriter writer("fuzz.gps");
    if (compiled.errors.empty())
        run(compiled.model, writer);
    else
        writer.addErrors(compiled.errors);
    writer.finish(0.0);
    return 0;
}
