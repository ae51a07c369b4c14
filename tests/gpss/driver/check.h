#pragma once

#include <string>

// Collects failed checks of one test group and prints each with its context; a group passes when none
// failed.
class Checker
{
public:
    // Labels the checks that follow (a model or fixture name), so failures say where they came from.
    void setContext(std::string context) { context_ = std::move(context); }

    bool check(bool ok, const std::string &what);
    bool equal(double got, double expected, const std::string &what);
    bool near(double got, double expected, double tolerance, const std::string &what);

    int failures() const { return failures_; }

private:
    void fail(const std::string &what);

    std::string context_;
    int failures_ = 0;
};
