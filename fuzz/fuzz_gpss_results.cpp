// The report program's reader of a results file, and the report laid out from what it read: any
// text gives a report (with the problem named when there is one), never a crash.
#include "report_layout.h"
#include "results_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const gpssrept::ReadOutcome outcome = gpssrept::parseResults(text, "report.gps");
    if (outcome.problem != gpssrept::ReadProblem::None && outcome.message.empty())
        std::abort(); // a problem the user is not told about
    gpssrept::layoutReport(outcome, "16.12.2026 08:00:00");
    return 0;
}
