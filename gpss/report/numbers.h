#pragma once

#include <optional>
#include <string_view>

namespace gpssrept {

// Parses a whole field as a finite decimal number; nullopt for anything else (including "").
std::optional<double> parseNumber(std::string_view text);

} // namespace gpssrept
