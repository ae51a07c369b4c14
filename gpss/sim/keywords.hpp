#pragma once
// Every operation word the simulator knows, in one table: the parser recognises statements by it,
// the compiler takes the block types and operand counts from it, and `gpsspc.exe --keywords` lists
// it (the workbench's help checks that each word has a topic); the language server's help on
// a statement and its operands comes from it too.
#include "model.hpp"

#include <array>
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

constexpr std::size_t kMaxKeywordOperands = 8;

struct Keyword
{
    const char *word;
    KeywordKind kind;
    BlockType block;         // for blocks
    std::size_t maxOperands; // for blocks
    // For the editor's help (completion, hover, operand hints), in Russian: what the statement does,
    // the condition words written after it (blank-separated; nullptr when it takes none), and what each
    // operand A, B, ... means (nullptr past the last).
    const char *meaning = nullptr;
    const char *conditions = nullptr;
    std::array<const char *, kMaxKeywordOperands> operands{};
};

// Operands as written in a statement's summary: "A,B,C,D,E"; empty when it takes none.
std::string operandLetters(const Keyword &k);
std::size_t operandCount(const Keyword &k);

std::span<const Keyword> keywords();
// The keyword, or nullptr when the word is none.
const Keyword *findKeyword(const std::string &upperWord);

} // namespace gpss
