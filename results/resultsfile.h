#pragma once

#include <QList>
#include <QString>

// The results file a simulator run leaves (report.gps, laid out in gpss/RESULTS_FORMAT.md), read into
// plain data: every record the simulator writes, each with all its fields. Record words this reader
// does not know are passed over, so a newer simulator's file still reads. Knows no widget.
namespace ResultsFile {

struct Clock
{
    double startTime = 0;
    double endTime = 0;
    long long blocks = 0;
    long long facilities = 0;
    long long storages = 0;
    long long freeMemory = 0;
};

// A named entity or label and the number given to it.
struct Name
{
    QString name;
    long long value = 0;
};

struct Block
{
    long long location = 0;
    QString label; // empty when the block has none
    QString type;  // upper case block word
    long long entries = 0;
    long long current = 0;
    long long retry = 0;
};

struct Facility
{
    QString name;
    long long entries = 0;
    double utilisation = 0; // 0..1
    double averageTime = 0;
    bool available = true;
    QString owner; // transaction number, empty when free
    long long pending = 0;
    long long interrupted = 0;
    long long retry = 0;
    long long delay = 0;
};

struct Queue
{
    QString name;
    long long maximum = 0;
    long long contents = 0;
    long long entries = 0;
    long long zeroEntries = 0;
    double averageContents = 0;
    double averageTime = 0;
    double averageNonZeroTime = 0;
    long long retry = 0;
};

struct Storage
{
    QString name;
    long long capacity = 0;
    long long remaining = 0;
    long long minimum = 0;
    long long maximum = 0;
    long long entries = 0;
    bool available = true;
    double averageContents = 0;
    double utilisation = 0; // 0..1
    long long retry = 0;
    long long delay = 0;
};

struct Range
{
    // Bounds as written; empty for the open first low bound and last high bound.
    QString low;
    QString high;
    double frequency = 0;
    double cumulativePercent = 0;
};

struct Table
{
    QString name;
    double mean = 0;
    double deviation = 0;
    long long retry = 0;
    long long entries = 0;
    QList<Range> ranges;
};

struct Savevalue
{
    QString name;
    long long retry = 0;
    double value = 0;
};

struct LogicSwitch
{
    QString name;
    long long retry = 0;
    bool set = false;
};

struct UserChain
{
    QString name;
    long long size = 0;
    long long retry = 0;
    double averageContents = 0;
    long long entries = 0;
    long long maximum = 0;
    double averageTime = 0;
};

struct Cell
{
    long long row = 0;
    long long column = 0;
    double value = 0;
};

struct Matrix
{
    QString name;
    long long rows = 0;
    long long columns = 0;
    QList<Cell> cells; // the elements that are not zero, row by row
};

// A transaction on the current or future events chain.
struct Transaction
{
    long long number = 0;
    long long priority = 0;
    double time = 0; // mark time on the current events chain, departure time on the future one
    long long assembly = 0;
    QString current; // block locations, empty for none
    QString next;
    QString parameters; // "P=V" joined by blanks
};

// The records of one report, or of one PRINT group (which holds the classes it asked for).
struct Report
{
    int ordinal = 0; // 0 for a PRINT group
    bool hasClock = false;
    Clock clock;
    QList<Name> names;
    QList<Block> blocks;
    QList<Facility> facilities;
    QList<Queue> queues;
    QList<Storage> storages;
    QList<Table> tables;
    QList<Savevalue> savevalues;
    QList<LogicSwitch> logicSwitches;
    QList<UserChain> userChains;
    QList<Matrix> matrices;
    QList<Transaction> currentEvents;
    QList<Transaction> futureEvents;

    double endTime() const { return clock.endTime; }
};

// What a PRINT block wrote while the run went on.
struct PrintGroup
{
    double time = 0;
    long long line = 0;  // model line of the PRINT block
    QString entityClass; // C B F Q S T X LS CH
    Report records;
};

struct PrintLimit
{
    double time = 0;
    long long line = 0;
    long long groups = 0;
    long long records = 0;
};

struct Error
{
    long long line = 0; // 0: the error belongs to no line
    QString message;

    // "Строка N: message", or the message alone.
    QString text() const;
};

enum class Problem
{
    None,
    Missing,    // no file
    Unreadable, // the file could not be opened
    NotResults, // not a results file, or of a version this reader does not know
    Damaged,    // a record this reader knows is malformed
};

struct Run
{
    // Why nothing (or only the part before the damage) could be read; None when the file read.
    Problem problem = Problem::None;
    // Says what is wrong, naming the line for a damaged record; empty when the file read.
    QString problemText;

    QString model;
    QList<Error> errors;
    QList<Report> reports; // one per START that reports, in file order
    QList<PrintGroup> prints;
    QList<PrintLimit> printLimits;
    // The closing line was there: the file was not cut short.
    bool complete = false;
    double runSeconds = 0;
};

// Reads text in the results format (lines ended by LF or CR LF).
Run parse(const QString &text);

// Reads the file at path (UTF-8).
Run read(const QString &path);

} // namespace ResultsFile
