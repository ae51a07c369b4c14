#pragma once

#include <string>
#include <vector>

// The test's own reading of report.gps: records split at TABs, found by word and first field.
// Field indexes count the record word as 0, so they match the column order of RESULTS_FORMAT.md + 1.
struct ResultRecord
{
    std::vector<std::string> fields;

    const std::string &text(std::size_t i) const;
    double num(std::size_t i) const; // NaN when missing or not a number
};

class ResultsFile
{
public:
    static ResultsFile parse(const std::string &text);

    bool hasVersionLine() const;
    bool endsWithEnd() const;
    int reportCount() const;

    // The record `word` whose first field is `key` in report `report` (1-based); nullptr when absent.
    const ResultRecord *find(const std::string &word, const std::string &key, int report = 1) const;
    std::vector<const ResultRecord *> all(const std::string &word, int report = 1) const;
    // ERROR records anywhere in the file.
    std::vector<const ResultRecord *> errors() const;

    const std::vector<ResultRecord> &records() const { return records_; }

private:
    std::vector<ResultRecord> records_;
    std::vector<int> reportOf_; // report ordinal each record belongs to, 0 outside reports
};

// Field positions (record word = 0).
namespace field {
enum Clock
{
    StartTime = 1,
    EndTime,
    Blocks,
    Facilities,
    Storages,
    FreeMemory
};
enum Block
{
    Loc = 1,
    Label,
    BlockType,
    EntryCount,
    CurrentCount,
    BlockRetry
};
enum Facility
{
    FacEntries = 2,
    FacUtil,
    FacAveTime,
    FacAvailable,
    FacOwner
};
enum Queue
{
    QMax = 2,
    QCont,
    QEntries,
    QEntriesZero,
    QAveCont,
    QAveTime,
    QAveNonZero
};
enum Storage
{
    SCap = 2,
    SRemain,
    SMin,
    SMax,
    SEntries,
    SAvl,
    SAveC,
    SUtil
};
enum Table
{
    TMean = 2,
    TStdDev,
    TRetry,
    TEntries
};
enum Savevalue
{
    SvRetry = 2,
    SvValue
};
enum Chain
{
    XactNumber = 1,
    Pri,
    Time,
    Assem,
    Current,
    Next,
    Parameters
};
} // namespace field
