#pragma once
// A compiled model: blocks as a flat array with operands resolved to entity indices, the entities
// with their statistics, and the control statements to run in order.
#include "chain_ends.hpp"
#include "sna.hpp"
#include "user_chain.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace gpss {

// A chain in priority order (the CEC, the delay chains): higher priority first, then the order in
// which transactions came to the CEC. The operations are in ordered_chain.hpp.
class OrderedChain
{
public:
    Xact *front() const { return ends_.head; }
    Xact *back() const { return ends_.tail; }
    bool empty() const { return !ends_.head; }
    static Xact *after(const Xact *x);
    // Links x in order; returns the number of links it looked at, so the cost is testable.
    std::size_t insert(Xact *x);
    void remove(Xact *x);
    void clear() { *this = {}; }
    std::size_t priorityClasses() const { return classes_.size(); }

private:
    // The first and last transaction of one priority, and the last one's CEC order: a newcomer, the
    // usual case, is placed at its class's tail without reading any transaction already on the chain
    // (in a long chain each such read is a cache miss).
    struct PriorityClass
    {
        std::int32_t priority = 0;
        Xact *first = nullptr;
        Xact *last = nullptr;
        std::uint64_t lastSeq = 0;
    };
    std::vector<PriorityClass>::iterator classOf(std::int32_t priority);
    std::size_t insertAnywhere(Xact *x);
    void appendToClass(PriorityClass &k, Xact *following, Xact *x);

    ChainEnds ends_;
    std::vector<PriorityClass> classes_; // by priority, highest first
};

// A block or definition operand: absent, a constant, or an SNA whose argument is resolved already
// (an entity index, a parameter number or a stream number).
struct Operand
{
    enum class Kind : std::uint8_t
    {
        None,
        Constant,
        Attribute
    };
    Kind kind = Kind::None;
    Family family{};
    std::int32_t index = 0;
    std::int64_t value = 0;

    bool present() const { return kind != Kind::None; }
    bool isConstant() const { return kind == Kind::Constant; }
};

// The entity a block works on: known when compiled, or an SNA giving its number at run time.
struct EntityRef
{
    std::int32_t index = -1;
    Operand number;
};

enum class BlockType : std::uint8_t
{
    Generate,
    Terminate,
    Advance,
    Assign,
    Priority,
    Seize,
    Release,
    Enter,
    Leave,
    Queue,
    Depart,
    Transfer,
    Test,
    Gate,
    Mark,
    Tabulate,
    Savevalue,
    Count,
    Loop,
    Logic,
    Link,
    Unlink,
    Select,
    Msavevalue,
    Preempt,
    Return,
    Funavail,
    Favail,
    Sunavail,
    Savail,
    Split,
    Assemble,
    Gather,
    Match,
    Print,
    OffEnd // sentinel after the last block: a transaction reaching it is a run error
};
const char *blockTypeName(BlockType type);

enum class Relation : std::uint8_t
{
    L,
    LE,
    E,
    NE,
    G,
    GE
};
enum class GateCondition : std::uint8_t
{
    U,
    NU,
    SE,
    SNE,
    SF,
    SNF,
    LS,
    LR,
    I,   // facility preempted (interrupted)
    NI,  // facility not preempted
    FV,  // facility available
    FNV, // facility not available
    SV,  // storage available
    SNV, // storage not available
    M,   // the transaction's assembly set has a member waiting at a MATCH block
    NM
};
enum class LogicMode : std::uint8_t
{
    Set,
    Reset,
    Invert
};
enum class LinkOrder : std::uint8_t
{
    Fifo,
    Lifo,
    Parameter // ascending value of a parameter, FIFO among equals
};
enum class TransferMode : std::uint8_t
{
    Unconditional,
    Fraction,
    Both,
    All,
    Function,
    Parameter,
    Subroutine,
    Pick,
    Sim // by the transaction's delay indicator
};
// What PRINT writes: the clock, block counts, or one class of entities.
enum class PrintClass : std::uint8_t
{
    Clock,
    Blocks,
    Facilities,
    Queues,
    Storages,
    Tables,
    Savevalues,
    Logics,
    UserChains
};
enum class UpdateMode : std::uint8_t
{
    Set,
    Add,
    Subtract
};

// A block fills 256 bytes, so the block loop finds one from its index by a shift, not a multiplication.
struct alignas(64) Block
{
    BlockType type{};
    std::uint8_t mode = 0;         // Relation, GateCondition, TransferMode or UpdateMode
    bool countsRelation = false;   // COUNT, SELECT: mode is a Relation (else a GateCondition)
    std::int8_t selectExtreme = 0; // SELECT MIN (-1) or MAX (1)
    bool fnModifier = false;       // GENERATE, ADVANCE: B multiplies A by a function value
    Family countFamily{};          // COUNT with a relation: the attribute compared
    int line = 0;
    std::int32_t targetB = -1; // block indices of the destinations
    std::int32_t targetC = -1;
    std::int32_t targetF = -1; // UNLINK: where the unlinking transaction goes when none was unlinked
    bool all = false;          // UNLINK: count ALL
    bool back = false;         // UNLINK: from the tail
    bool removeMode = false;   // PREEMPT, FUNAVAIL: RE, the preempted one leaves the contention
    bool range = false;        // FUNAVAIL..SAVAIL A-B: entities numbered a.value..e.value
    EntityRef entity;
    Operand a, b, c, d, e;
    double fraction = 0; // TRANSFER with a selection factor
    std::string label;
    // What the engine does when a transaction enters or leaves it, beyond counting (BlockHook bits).
    std::uint8_t hooks = 0;
    // Statistics.
    std::int64_t entries = 0;
    std::int64_t current = 0;
    std::int64_t generated = 0; // GENERATE: transactions created since CLEAR
};
static_assert(sizeof(Block) == 256, "the block loop expects blocks of 256 bytes");

// Block::hooks: the rare work a block entry may bring, tested all at once on the hot path.
enum BlockHook : std::uint8_t
{
    kHookGenerate = 1,     // a GENERATE block: the next creation is due when one leaves it
    kHookCountMembers = 2, // MB names it: members of each assembly set in it are counted
};

struct Facility
{
    std::string name;
    std::int64_t number = 0;
    std::int64_t owner = 0; // transaction number, 0 when free
    // Unavailable, preempted or with PREEMPTs pending: SEIZE and RELEASE take the slow path. Kept beside
    // the owner so the usual SEIZE and RELEASE read one cache line.
    bool closed = false;
    Xact *ownerXact = nullptr; // valid while owner is not 0 and that transaction lives
    std::int64_t entries = 0;
    std::int64_t seizedAt = 0;
    std::int64_t busyTime = 0; // since RESET, without the current seizure
    OrderedChain delay;
    std::int64_t delayCount = 0;
    // Preemption and availability (blocks_facilities.cpp).
    std::vector<Xact *> interrupted; // owners it was taken from, the latest last; they get it back in turn
    ChainEnds pending;               // PREEMPTs in interrupt mode waiting while it is preempted: FIFO
    std::int64_t pendingCount = 0;
    bool available = true;
};

struct Queue
{
    std::string name;
    std::int64_t number = 0;
    std::int64_t contents = 0;
    std::int64_t max = 0;
    std::int64_t entries = 0;
    std::int64_t zeroEntries = 0;
    std::int64_t integral = 0; // contents x time up to lastChange
    std::int64_t lastChange = 0;
    std::vector<std::int32_t> qtables; // QTABLEs fed by DEPART from this queue
};

struct Storage
{
    std::string name;
    std::int64_t number = 0;
    int line = 0; // 0 when referred to but never defined
    std::int64_t capacity = 0;
    std::int64_t used = 0;
    bool available = true; // SUNAVAIL / SAVAIL; beside `used`, which ENTER reads with it
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t entries = 0;
    std::int64_t integral = 0;         // contents x time up to lastChange
    std::int64_t capacityIntegral = 0; // capacity x time up to lastChange: capacity may change
    std::int64_t lastChange = 0;
    OrderedChain delay;
    std::int64_t delayCount = 0;
};

struct Savevalue
{
    std::string name;
    std::int64_t number = 0;
    std::int64_t value = 0;
    std::int64_t initial = 0;
};

struct LogicSwitch
{
    std::string name;
    std::int64_t number = 0;
    bool set = false;
    bool initial = false;
};

// A user chain: transactions put aside by LINK until an UNLINK sends them on.
struct UserChain
{
    std::string name;
    std::int64_t number = 0;
    UserChainLinks chain;
    std::int64_t contents = 0;
    std::int64_t entries = 0;
    std::int64_t max = 0;
    std::int64_t integral = 0; // contents x time up to lastChange
    std::int64_t lastChange = 0;
    bool linkIndicator = false; // LINK with C: set by the first comer, cleared by an UNLINK of an empty chain
};

struct Function
{
    std::string name;
    std::int64_t number = 0;
    int line = 0;
    Operand argument;
    bool randomArgument = false; // RNj: a fraction in [0,1)
    char type = 'C';
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> slope; // C: between point i and i+1
    // Finding the segment of an argument without a binary search: grid[k] is the last point at or
    // before x[0] + k / gridScale.
    std::vector<std::int32_t> grid;
    double gridScale = 0;
    // For a random argument: randomGrid[k] is the last point with x <= k / kRandomGridCells, so the
    // cell comes straight from the raw random number.
    std::vector<std::int32_t> randomGrid;
    // E and M: the y of each point is an attribute, evaluated when the function is.
    std::vector<Operand> yAttributes;
};

constexpr int kRandomGridBits = 12;

struct ExprNode
{
    enum class Op : std::uint8_t
    {
        Push,
        Add,
        Sub,
        Mul,
        Div,
        Mod,
        Neg,
        // Boolean variables: relations and connectives give 1 or 0.
        Less,
        LessEqual,
        Equal,
        NotEqual,
        Greater,
        GreaterEqual,
        And,
        Or,
        Not
    };
    Op op = Op::Push;
    Operand operand;
};

struct Variable
{
    std::string name;
    std::int64_t number = 0;
    int line = 0;
    std::vector<ExprNode> code; // postfix
    bool real = false;          // FVARIABLE: real arithmetic, truncated at the end
};

struct Table
{
    std::string name;
    std::int64_t number = 0;
    int line = 0;
    Operand argument;
    std::int64_t upper = 0; // upper limit of the first range
    std::int64_t width = 1;
    std::int32_t ranges = 2;
    std::vector<std::int64_t> frequency;
    std::int64_t entries = 0; // total weight
    // Running mean and sum of squared deviations (Welford): stable for large values.
    double mean = 0;
    double squaredDeviations = 0;
    std::int32_t queue = -1; // QTABLE: the queue whose residence times it counts
};

// A MATRIX of savevalues, rows x columns, numbered from 1 both ways.
struct Matrix
{
    std::string name;
    std::int64_t number = 0;
    int line = 0;
    std::int64_t rows = 0;
    std::int64_t columns = 0;
    std::vector<std::int64_t> cells;                           // row by row
    std::vector<std::pair<std::size_t, std::int64_t>> initial; // INITIAL values by cell, kept for CLEAR
    std::uint64_t writes = 0; // changes of any cell, for those waiting on an element
};

// An element written as MX$NAME(row,col): the attribute operand's index points here.
struct MatrixElementRef
{
    std::int32_t matrix = -1;
    Operand row;
    Operand column;
};

// Entities of one class, numbered; the index is what compiled operands hold.
template <typename T> struct Registry
{
    std::vector<T> items;
    // Numbers below kSmallNumbers (the numbered entities, often computed at run time as in
    // "SEIZE P1") are looked up directly; the rest (names) through the map.
    static constexpr std::int64_t kSmallNumbers = 10000;
    std::vector<std::int32_t> bySmallNumber;
    std::unordered_map<std::int64_t, std::int32_t> byNumber;

    std::int32_t find(std::int64_t number) const
    {
        if (number >= 0 && number < kSmallNumbers) {
            const auto n = static_cast<std::size_t>(number);
            return n < bySmallNumber.size() ? bySmallNumber[n] : -1;
        }
        const auto it = byNumber.find(number);
        return it == byNumber.end() ? -1 : it->second;
    }
    std::int32_t add(std::int64_t number, const std::string &name)
    {
        T item;
        item.number = number;
        item.name = name.empty() ? std::to_string(number) : name;
        items.push_back(std::move(item));
        const auto index = static_cast<std::int32_t>(items.size() - 1);
        if (number >= 0 && number < kSmallNumbers) {
            const auto n = static_cast<std::size_t>(number);
            if (n >= bySmallNumber.size())
                bySmallNumber.resize(n + 1, -1);
            bySmallNumber[n] = index;
        } else {
            byNumber.emplace(number, index);
        }
        return index;
    }
    std::int32_t findOrAdd(std::int64_t number, const std::string &name)
    {
        const std::int32_t found = find(number);
        return found >= 0 ? found : add(number, name);
    }
};

struct Command
{
    enum class Kind : std::uint8_t
    {
        Start,
        Reset,
        Clear,
        SetCapacity,
        SetInitial,
        SetLogicInitial,
        SetSeeds, // RMULT
        SetMatrixInitial
    };
    Kind kind = Kind::Start;
    int line = 0;
    std::int64_t count = 0;           // START: termination count
    bool noReport = false;            // START ...,NP
    std::int32_t index = 0;           // SetCapacity: storage; SetInitial: savevalue; SetMatrixInitial: matrix
    std::int64_t row = 0, column = 0; // SetMatrixInitial
    std::int64_t value = 0;
    std::vector<std::int64_t> seeds; // RMULT: one per stream from RN1, 0 leaves the stream as it is
};

struct Model
{
    std::vector<Block> blocks;
    Registry<Facility> facilities;
    Registry<Queue> queues;
    Registry<Storage> storages;
    Registry<Savevalue> savevalues;
    Registry<Function> functions;
    Registry<Variable> variables;
    Registry<Table> tables;
    Registry<LogicSwitch> logics;
    Registry<UserChain> userChains;
    Registry<Matrix> matrices;
    Registry<Variable> booleanVariables;
    std::deque<MatrixElementRef> matrixElements; // a deque: fixups hold pointers to its operands
    std::map<std::string, std::int64_t> names;   // labels and entity names with their numbers
    std::vector<Command> commands;
    int parameterCount = 0; // parameters each transaction carries
};

// Entities written by number use 1..9999; names get the numbers from 10000 up, so the two never meet.
constexpr std::int64_t kFirstNamedEntityNumber = 10000;
constexpr const char *kNumberedRangeRule =
    "объекты с номерами — от 1 до 9999, номера от 10000 отданы объектам с именами";
// The clock stops the run when it would pass kMaxClock; events may be due later (they never come in a
// run that ends first). A longer delay is cut to kMaxDelay, which is as good as never and keeps every
// due time, and a preempted owner's remaining time added to a later clock, within 64 bits.
constexpr std::int64_t kMaxClock = 2147483647;
constexpr std::int64_t kMaxDelay = INT64_MAX / 4;
constexpr std::int64_t kMaxTransactions = 1000000;
constexpr int kMaxParameters = 100;
constexpr int kMaxBlocks = 100000;
constexpr int kRandomStreams = 8;
constexpr std::int64_t kMaxMatrixCells = 1000000;
// Matrix elements as indexes of matrix elements, MX$A(MX$B(...),1): compiled level by level.
constexpr int kMaxMatrixIndexNesting = 100;

} // namespace gpss
