#include "keywords.hpp"

namespace gpss {
namespace {

constexpr Keyword kKeywords[] = {
    {"SIMULATE", KeywordKind::Control, {}, 0},
    {"START", KeywordKind::Control, {}, 0},
    {"RESET", KeywordKind::Control, {}, 0},
    {"CLEAR", KeywordKind::Control, {}, 0},
    {"END", KeywordKind::Control, {}, 0},
    {"RMULT", KeywordKind::Control, {}, 0},
    {"STORAGE", KeywordKind::Definition, {}, 0},
    {"FUNCTION", KeywordKind::Definition, {}, 0},
    {"VARIABLE", KeywordKind::Definition, {}, 0},
    {"TABLE", KeywordKind::Definition, {}, 0},
    {"INITIAL", KeywordKind::Definition, {}, 0},
    {"EQU", KeywordKind::Definition, {}, 0},
    {"MATRIX", KeywordKind::Definition, {}, 0},
    {"QTABLE", KeywordKind::Definition, {}, 0},
    {"FVARIABLE", KeywordKind::Definition, {}, 0},
    {"BVARIABLE", KeywordKind::Definition, {}, 0},
    {"GENERATE", KeywordKind::Block, BlockType::Generate, 5},
    {"TERMINATE", KeywordKind::Block, BlockType::Terminate, 1},
    {"ADVANCE", KeywordKind::Block, BlockType::Advance, 2},
    {"ASSIGN", KeywordKind::Block, BlockType::Assign, 3},
    {"PRIORITY", KeywordKind::Block, BlockType::Priority, 1},
    {"SEIZE", KeywordKind::Block, BlockType::Seize, 1},
    {"RELEASE", KeywordKind::Block, BlockType::Release, 1},
    {"ENTER", KeywordKind::Block, BlockType::Enter, 2},
    {"LEAVE", KeywordKind::Block, BlockType::Leave, 2},
    {"QUEUE", KeywordKind::Block, BlockType::Queue, 2},
    {"DEPART", KeywordKind::Block, BlockType::Depart, 2},
    {"TRANSFER", KeywordKind::Block, BlockType::Transfer, 4},
    {"TEST", KeywordKind::Block, BlockType::Test, 3},
    {"GATE", KeywordKind::Block, BlockType::Gate, 2},
    {"MARK", KeywordKind::Block, BlockType::Mark, 1},
    {"TABULATE", KeywordKind::Block, BlockType::Tabulate, 2},
    {"SAVEVALUE", KeywordKind::Block, BlockType::Savevalue, 2},
    {"COUNT", KeywordKind::Block, BlockType::Count, 5},
    {"LOOP", KeywordKind::Block, BlockType::Loop, 2},
    {"LOGIC", KeywordKind::Block, BlockType::Logic, 1},
    {"LINK", KeywordKind::Block, BlockType::Link, 3},
    {"UNLINK", KeywordKind::Block, BlockType::Unlink, 6},
    {"SELECT", KeywordKind::Block, BlockType::Select, 6},
    {"MSAVEVALUE", KeywordKind::Block, BlockType::Msavevalue, 4},
    {"PREEMPT", KeywordKind::Block, BlockType::Preempt, 5},
    {"RETURN", KeywordKind::Block, BlockType::Return, 1},
    {"FUNAVAIL", KeywordKind::Block, BlockType::Funavail, 8},
    {"FAVAIL", KeywordKind::Block, BlockType::Favail, 1},
    {"SUNAVAIL", KeywordKind::Block, BlockType::Sunavail, 1},
    {"SAVAIL", KeywordKind::Block, BlockType::Savail, 1},
    {"SPLIT", KeywordKind::Block, BlockType::Split, 3},
    {"ASSEMBLE", KeywordKind::Block, BlockType::Assemble, 1},
    {"GATHER", KeywordKind::Block, BlockType::Gather, 1},
    {"MATCH", KeywordKind::Block, BlockType::Match, 1},
    {"PRINT", KeywordKind::Block, BlockType::Print, 3},
};

} // namespace

std::span<const Keyword> keywords()
{
    return kKeywords;
}

const Keyword *findKeyword(const std::string &upperWord)
{
    for (const Keyword &k : kKeywords) {
        if (upperWord == k.word)
            return &k;
    }
    return nullptr;
}

} // namespace gpss
