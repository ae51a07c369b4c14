#pragma once
// Turning the bytes of a model file into lines of UTF-8 text.
#include <string>
#include <string_view>
#include <vector>

namespace gpss {

// Model files are code page 1251; a file that already is valid UTF-8 is kept as it is.
std::string decodeModelText(std::string_view bytes);

// Splits at CR LF, LF or CR. The line numbers users see are the index + 1.
std::vector<std::string> splitLines(std::string_view text);

// A piece of user text made safe to quote in a message: control characters become '?',
// and long text is cut.
std::string quoteable(std::string_view text, std::size_t maxChars = 40);

} // namespace gpss
