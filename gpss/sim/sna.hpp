#pragma once
// Standard numerical attributes: the families (Q, FN, P, ...) and how an operand word names one.
#include <cstdint>
#include <optional>
#include <string>

namespace gpss {

enum class Family : std::uint8_t
{
    AC1,
    C1,
    M1,
    XN1,
    PR, // no argument
    MP,
    P,  // parameter number
    RN, // random stream 1..8
    FN,
    V,
    X, // function, variable, savevalue
    Q,
    QA,
    QC,
    QM,
    QT,
    QX,
    QZ,
    F,
    FC,
    FR,
    FT,
    S,
    SA,
    SC,
    SE,
    SF,
    SM,
    SR,
    ST,
    SV,
    R,
    N,
    W, // block
    TB,
    TC,
    TD, // table
    LS,
    LR, // logic switch: 1 when set, 1 when reset
    CA,
    CC,
    CH,
    CM,
    CT, // user chain: average contents, entries, current contents, maximum, average time
    MX, // matrix element: the operand's index is a MatrixElementRef
    BV, // boolean variable
    FI, // facility: 1 when preempted
    FV, // facility: 1 when available
    MB  // block: 1 when another member of the transaction's assembly set is in it
};

enum class EntityClass : std::uint8_t
{
    None,
    Parameter,
    Stream,
    Function,
    Variable,
    Savevalue,
    Queue,
    Facility,
    Storage,
    Block,
    Table,
    Logic,
    UserChain,
    Matrix,
    BooleanVariable
};

EntityClass entityClassOf(Family family);
const char *familyName(Family family);

// An operand word such as "Q$LINE", "FN3", "P1", "AC1". The argument is either a number or a name.
struct SnaWord
{
    Family family{};
    std::int64_t number = 0; // when name is empty
    std::string name;        // after '$'
};

// Returns the SNA a word names, or nothing when the word is not an SNA (then it may be a plain name).
std::optional<SnaWord> parseSnaWord(const std::string &upperWord);

} // namespace gpss
