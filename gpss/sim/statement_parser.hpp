#pragma once
// Splits model lines into statements: label, operation, condition word and operands.
#include "diagnostic.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace gpss {

struct FunctionPoint
{
    double x = 0;
    double y = 0;
    std::string yText; // E and M functions: the attribute written as y
};

// Where a field stands in its line, in characters; begin -1 when the statement has no such field.
struct FieldSpan
{
    int begin = -1;
    int end = -1;
};

struct Statement
{
    int line = 0;
    std::string label;                 // upper case, empty when none (or not a valid name)
    bool badLabel = false;             // a label was written but refused (already reported)
    std::string operation;             // upper case
    std::string condition;             // TEST, GATE and COUNT: the relation or condition word
    std::string operandField;          // upper case, as written
    std::vector<std::string> operands; // operandField split at commas (empty ones kept)
    std::vector<FunctionPoint> points; // FUNCTION: the points read from the following lines
    // The fields in the line, so an error can point at the one it is about.
    FieldSpan labelSpan;
    FieldSpan operationSpan;
    FieldSpan conditionSpan;
    FieldSpan operandSpan;
};

struct ParsedSource
{
    std::vector<Statement> statements;
    std::vector<Diagnostic> errors;
};

bool isOperationWord(const std::string &upperWord);
bool isValidName(const std::string &word);
// Why a word is not a valid name, as the end of a message: "'WORD': ...".
std::string invalidNameReason(const std::string &word);

ParsedSource parseStatements(const std::vector<std::string> &lines);

// Characters (not bytes) of UTF-8 text before byte offset `bytes`.
int characterColumn(std::string_view line, std::size_t bytes);

constexpr std::size_t kMaxNameLength = 20;
constexpr int kMaxFunctionPoints = 10000;

} // namespace gpss
