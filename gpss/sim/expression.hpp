#pragma once
// VARIABLE expressions: + - * / @ (remainder), unary minus and parentheses over integer constants
// and SNAs, compiled to postfix.
#include "model.hpp"

#include <functional>
#include <string>
#include <vector>

namespace gpss {

// Resolves one word of an expression (an SNA or a name) to an operand; returns false and sets the
// message when it cannot.
using WordResolver = std::function<bool(const std::string &word, Operand &operand, std::string &message)>;

// Boolean expressions (BVARIABLE) read '*' and '+' as AND and OR, take the quoted operators 'G' 'L'
// 'E' 'NE' 'LE' 'GE' 'AND' 'OR' 'NOT', and have no arithmetic.
bool compileExpression(const std::string &text, const WordResolver &resolve, std::vector<ExprNode> &code,
                       std::string &message, bool boolean = false);

} // namespace gpss
