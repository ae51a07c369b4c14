#pragma once
// What the in-process simulator tests share: a failure count, the FAIL line, and report.gps text cut
// into lines; records in the tables are written with '|' for TAB, to keep them readable.
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace gpss_test {

inline int failures = 0;

inline void fail(const std::string &test, const std::string &what)
{
    ++failures;
    std::printf("FAIL %s: %s\n", test.c_str(), what.c_str());
}

inline std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

inline std::string record(std::string text)
{
    std::replace(text.begin(), text.end(), '|', '\t');
    return text;
}

} // namespace gpss_test
