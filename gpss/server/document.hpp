#pragma once
// One open model as the language server sees it: its lines, the compiler's errors, and the names
// it defines and uses, with every answer positioned in UTF-16 code units as the protocol counts them.
#include "model_compiler.hpp"
#include "statement_parser.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gpss::lsp {

struct Position
{
    int line = 0;      // 0-based
    int character = 0; // UTF-16 code units
};

struct Range
{
    Position start;
    Position end;
};

// A word of the model: a label, or a name in an operand field.
struct Occurrence
{
    std::string name; // upper case
    Range range;
    bool definition = false;
};

struct NameDefinition
{
    std::string name;
    std::string operation; // the statement that defines it: a block's type, FUNCTION, EQU...
    int line = 0;          // 0-based
    Range range;           // the label
    bool block = false;
};

// Where the caret stands in a statement, for completion and operand hints.
struct StatementContext
{
    enum class Slot
    {
        None,      // a comment, or past the operands
        Operation, // the operation word (or a label) is being written
        Condition, // the condition word of TEST, GATE...
        Operands
    };
    Slot slot = Slot::None;
    std::string operation;   // upper case, when known
    std::size_t operand = 0; // Operands: which one (0 for A)
    std::string family;      // Operands: the family before a '$' the caret follows (Q$, FN$...)
};

class Document
{
public:
    explicit Document(const std::string &text);

    const std::vector<std::string> &lines() const { return lines_; }
    const std::vector<Diagnostic> &errors() const { return errors_; }
    const std::vector<Statement> &statements() const { return parsed_.statements; }
    const std::vector<NameDefinition> &definitions() const { return definitions_; }

    // The error's place: its field, or the whole line when it names none.
    Range errorRange(const Diagnostic &d) const;
    // A statement field (in characters) as a range of its line.
    Range fieldRange(int line0, FieldSpan span) const;
    Range lineRange(int line0) const;

    // The word under the caret, upper case; empty when none.
    std::string wordAt(Position p, Range *range = nullptr) const;
    const NameDefinition *definitionOf(const std::string &name) const;
    std::vector<Occurrence> occurrencesOf(const std::string &name) const;
    // The statement written on a 0-based line, or nullptr.
    const Statement *statementAt(int line0) const;
    StatementContext contextAt(Position p) const;
    // The operation word under the caret, when the caret is on one.
    const Statement *operationAt(Position p) const;

private:
    void collectNames();

    std::vector<std::string> lines_;
    ParsedSource parsed_;
    std::vector<Diagnostic> errors_;
    std::vector<NameDefinition> definitions_;
    std::map<std::string, std::size_t> definitionIndex_; // the first definition of each name
    std::vector<Occurrence> occurrences_;
    std::map<int, std::size_t> statementByLine_;
};

// UTF-16 code units of a UTF-8 line before its byte `bytes`, and back.
int utf16Column(const std::string &line, std::size_t bytes);
std::size_t byteOffset(const std::string &line, int utf16);
// UTF-16 code units of a UTF-8 line before its character `characters`.
int utf16FromCharacters(const std::string &line, int characters);

} // namespace gpss::lsp
