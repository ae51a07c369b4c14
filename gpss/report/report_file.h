#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gpssrept {

// Writes the report in code page 1251 with CR LF line ends. It goes to a temporary file first and is
// renamed over `path` only when complete, so a failed write never leaves half a report behind.
// Returns an empty string on success, otherwise a Russian message.
std::string writeReportFile(const std::filesystem::path &path, const std::vector<std::string> &utf8Lines);

// "dd.mm.yyyy hh:mm:ss" of the file's modification time (local time), or "" when it has none.
std::string modificationStamp(const std::filesystem::path &path);

} // namespace gpssrept
