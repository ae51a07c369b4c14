#pragma once
// Writes the records of report.gps (see gpss/RESULTS_FORMAT.md).
#include "diagnostic.hpp"
#include "engine.hpp"

#include <string>
#include <vector>

namespace gpss {

class ResultsWriter
{
public:
    explicit ResultsWriter(const std::string &modelName);

    void addErrors(const std::vector<Diagnostic> &errors);
    void addError(const Diagnostic &error);
    // One REPORT ... ENDREPORT block with the engine's present state.
    void addReport(const Engine &engine);
    // Closes the file with the END record; the text is complete after this.
    std::string finish(double runSeconds);

private:
    void record(std::initializer_list<std::string> fields);

    std::string text_;
    int reports_ = 0;
};

} // namespace gpss
