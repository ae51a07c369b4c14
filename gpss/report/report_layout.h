#pragma once

#include "results.h"

#include <string>
#include <string_view>
#include <vector>

namespace gpssrept {

// Lays out the standard report as UTF-8 lines (without line ends). `timestamp` is shown in the header:
// the time the results were written, so the same results always give the same report.
std::vector<std::string> layoutReport(const ReadOutcome &outcome, std::string_view timestamp);

} // namespace gpssrept
