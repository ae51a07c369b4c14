#pragma once

#include <string>
#include <vector>

// Checks on the bytes of a .rpt file, which is cp1251 text with CR LF line ends.

// True when every line, including the last, ends with CR LF and no bare CR or LF occurs.
bool hasOnlyCrLfLineEnds(const std::string &bytes);

// Lines of the report without their CR LF.
std::vector<std::string> reportLines(const std::string &bytes);

// cp1251 form of UTF-8 text made of ASCII, Russian letters and guillemets, to look for expected words.
std::string cp1251(const std::string &utf8);

bool containsText(const std::string &bytes, const std::string &utf8);

// The first line holding all `words` in this order, each as a whole word (blank or line edge on both
// sides); empty when none does.
std::string lineWithWords(const std::vector<std::string> &lines, const std::vector<std::string> &words);

// Column just past `word` as a whole word in `line`; npos when absent.
std::size_t endColumnOf(const std::string &line, const std::string &word);
