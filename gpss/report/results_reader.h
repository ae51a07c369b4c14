#pragma once

#include "results.h"

#include <filesystem>
#include <string_view>

namespace gpssrept {

// Parses the text of a results file. `displayName` is the file name used in messages.
ReadOutcome parseResults(std::string_view text, std::string_view displayName);

// Reads and parses a results file, telling a missing or unreadable file apart from a damaged one.
ReadOutcome readResults(const std::filesystem::path &path);

} // namespace gpssrept
