#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gpssrept {

// One line of the results file: its record word and TAB-separated fields, already checked against the
// record's layout (field count, numeric fields numeric or empty).
struct Record
{
    std::string word;
    int line = 0;
    std::vector<std::string> fields;

    const std::string &field(std::size_t i) const { return fields.at(i); }
};

struct Table
{
    Record head;
    std::vector<Record> ranges;
};

// A matrix with the elements that are not zero.
struct Matrix
{
    Record head;
    std::vector<Record> cells;
};

struct Report
{
    std::string ordinal;
    // Set for what a PRINT block wrote (PRINT or PRINTLIMIT record) instead of a report.
    std::optional<Record> print;
    std::optional<Record> clock;
    std::vector<Record> names, blocks, facilities, queues, storages, savevalues, logics, userChains, cec, fec;
    std::vector<Table> tables;
    std::vector<Matrix> matrices;
};

struct ModelError
{
    std::string line; // "0" or empty when the error belongs to no line
    std::string message;
};

// What the results file says, in file order: errors and reports interleave when a run fails midway.
struct Results
{
    std::string modelName;
    std::vector<std::variant<ModelError, Report>> items;
};

enum class ReadProblem
{
    None,
    Missing,
    Unreadable,
    UnknownVersion,
    Damaged,
};

struct ReadOutcome
{
    Results results; // everything complete that was read, even when there is a problem
    ReadProblem problem = ReadProblem::None;
    std::string message; // Russian, for the report, when there is a problem
};

} // namespace gpssrept
