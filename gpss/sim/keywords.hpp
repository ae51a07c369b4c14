#pragma once
// Every operation word the simulator knows, in one table: the parser recognises statements by it,
// the compiler takes the block types and operand counts from it, and `gpsspc.exe --keywords` lists
// it (the workbench's help checks that each word has a topic).
#include "model.hpp"

#include <cstddef>
#include <span>
#include <string>

namespace gpss {

enum class KeywordKind : std::uint8_t
{
    Block,
    Definition, // gives a name or value: STORAGE, FUNCTION, EQU...
    Control     // steers the run: START, RESET, RMULT...
};

struct Keyword
{
    const char *word;
    KeywordKind kind;
    BlockType block;         // for blocks
    std::size_t maxOperands; // for blocks
};

std::span<const Keyword> keywords();
// The keyword, or nullptr when the word is none.
const Keyword *findKeyword(const std::string &upperWord);

} // namespace gpss
