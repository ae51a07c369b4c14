#pragma once
// What the in-process simulator tests share: a failure count, the FAIL line, report.gps text cut
// into lines (records in the tables are written with '|' for TAB, to keep them readable), and the
// runner of the tables of refused models.
//
// Which harness a new case goes in: a model whose refusal or figures show in report.gps goes in a
// table here (in-process, quick); a case about the programs themselves (exit codes, crashes, files
// left, the .rpt text, or a model so large or deep that it could bring the process down) goes in the
// driver of tests/gpss, which runs gpsspc and gpssrept as the workbench does.
#include "model_run.hpp"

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

// A model the simulator must refuse: its exit code and an ERROR record with the line and part of the
// message. With `errors` set, exactly that many ERROR records (a fault must not echo further ones).
struct ErrorCase
{
    const char *name;
    std::string model;
    int exitCode;
    int line;
    const char *message;
    int errors = 0;
};

inline void checkErrorCases(const std::vector<ErrorCase> &cases)
{
    for (const ErrorCase &c : cases) {
        const gpss::RunResult r = gpss::runModel(c.model, "e.gps");
        if (r.exitCode != c.exitCode)
            fail(c.name, "exit code " + std::to_string(r.exitCode) + "\n" + r.results);
        const std::string wanted = "ERROR\t" + std::to_string(c.line) + "\t";
        bool found = false;
        int errors = 0;
        for (const std::string &line : lines(r.results)) {
            errors += line.rfind("ERROR\t", 0) == 0 ? 1 : 0;
            found = found || (line.rfind(wanted, 0) == 0 && line.find(c.message) != std::string::npos);
        }
        if (!found)
            fail(c.name, std::string("no ERROR at line ") + std::to_string(c.line) + " with '" + c.message +
                             "' in\n" + r.results);
        if (c.errors != 0 && errors != c.errors)
            fail(c.name, std::to_string(errors) + " ERROR records, expected " + std::to_string(c.errors) +
                             " in\n" + r.results);
    }
}

} // namespace gpss_test
