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
    // What a PRINT block asked for, as a PRINT ... ENDPRINT group (results_print.cpp). Bounded: after
    // kMaxPrints groups or kMaxPrintRecords records in all, one PRINTLIMIT record and nothing more.
    void addPrint(const Engine &engine, const Engine::PrintRequest &request);
    static constexpr int kMaxPrints = 1000;
    static constexpr std::int64_t kMaxPrintRecords = 100000;

private:
    void record(std::initializer_list<std::string> fields);
    // The records a report and a PRINT group have in common.
    void recordClock(const Engine &engine);
    void recordBlocks(const Engine &engine, std::int64_t low, std::int64_t high);
    void recordFacility(const Facility &f, const Span &s);
    void recordQueue(const Queue &q, const Span &s);
    void recordStorage(const Storage &st, const Span &s);
    std::int32_t recordTable(const Table &t); // TABLE and its RANGE records; returns the RANGE count
    void recordUserChain(const UserChain &u, const Span &s);

    std::string text_;
    int reports_ = 0;
    int prints_ = 0;
    std::int64_t printRecords_ = 0;
    bool printStopped_ = false;
};

} // namespace gpss
