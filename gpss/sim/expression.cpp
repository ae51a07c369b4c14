#include "expression.hpp"

#include "number_text.hpp"
#include "source_text.hpp"

namespace gpss {
namespace {

enum class TokenKind
{
    Value,
    Operator,
    Open,
    Close
};

int precedence(ExprNode::Op op)
{
    switch (op) {
    case ExprNode::Op::Neg:
        return 6;
    case ExprNode::Op::Not:
        return 1;
    case ExprNode::Op::Less:
    case ExprNode::Op::LessEqual:
    case ExprNode::Op::Equal:
    case ExprNode::Op::NotEqual:
    case ExprNode::Op::Greater:
    case ExprNode::Op::GreaterEqual:
        return 4;
    case ExprNode::Op::And:
        return 0;
    case ExprNode::Op::Or:
        return -1;
    case ExprNode::Op::Mul:
    case ExprNode::Op::Div:
    case ExprNode::Op::Mod:
        return 2;
    default:
        return 1;
    }
}

bool isWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$' || c == '_';
}

// Stack entry of the conversion: an operator, or an opening parenthesis.
struct Pending
{
    bool open = false;
    ExprNode::Op op = ExprNode::Op::Add;
};

// The operator a quoted boolean word stands for.
bool quotedOperator(const std::string &word, ExprNode::Op &op)
{
    static const std::pair<const char *, ExprNode::Op> table[] = {
        {"L", ExprNode::Op::Less},      {"LE", ExprNode::Op::LessEqual}, {"E", ExprNode::Op::Equal},
        {"NE", ExprNode::Op::NotEqual}, {"G", ExprNode::Op::Greater},    {"GE", ExprNode::Op::GreaterEqual},
        {"AND", ExprNode::Op::And},     {"OR", ExprNode::Op::Or},        {"NOT", ExprNode::Op::Not}};
    for (const auto &[name, o] : table) {
        if (word == name) {
            op = o;
            return true;
        }
    }
    return false;
}

// The end of "(...)" that starts at text[open], or npos when it is not closed.
std::size_t closingParenthesis(const std::string &text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i;
    }
    return std::string::npos;
}

} // namespace

bool compileExpression(const std::string &text, const WordResolver &resolve, std::vector<ExprNode> &code,
                       std::string &message, bool boolean)
{
    code.clear();
    std::vector<Pending> stack;
    TokenKind previous = TokenKind::Operator; // at the start a '-' is unary
    std::size_t i = 0;
    auto popOperator = [&]() {
        code.push_back({stack.back().op, {}});
        stack.pop_back();
    };
    while (i < text.size()) {
        const char c = text[i];
        if (isWordChar(c)) {
            if (previous == TokenKind::Value || previous == TokenKind::Close) {
                message = "в выражении пропущена операция перед '" + text.substr(i, 10) + "'";
                return false;
            }
            std::size_t end = i;
            while (end < text.size() && isWordChar(text[end]))
                ++end;
            // A matrix element carries its row and column with it: MX$NAME(row,col).
            if (end < text.size() && text[end] == '(' && c >= 'A') {
                const std::size_t close = closingParenthesis(text, end);
                if (close == std::string::npos) {
                    message = "в выражении не хватает ')'";
                    return false;
                }
                end = close + 1;
            }
            const std::string word = text.substr(i, end - i);
            ExprNode node;
            if (c >= '0' && c <= '9') {
                bool tooLarge = false;
                if (!parseInteger(word, node.operand.value, tooLarge)) {
                    message = "неверное число '" + word + "' в выражении";
                    return false;
                }
                if (tooLarge) {
                    message = "число '" + word + "' слишком велико";
                    return false;
                }
                node.operand.kind = Operand::Kind::Constant;
            } else if (!resolve(word, node.operand, message)) {
                return false;
            }
            code.push_back(node);
            previous = TokenKind::Value;
            i = end;
            continue;
        }
        if (c == '(') {
            if (previous == TokenKind::Value || previous == TokenKind::Close) {
                message = "в выражении пропущена операция перед '('";
                return false;
            }
            stack.push_back({true, {}});
            previous = TokenKind::Open;
        } else if (c == ')') {
            if (previous != TokenKind::Value && previous != TokenKind::Close) {
                message = "в выражении пропущено значение перед ')'";
                return false;
            }
            while (!stack.empty() && !stack.back().open)
                popOperator();
            if (stack.empty()) {
                message = "в выражении лишняя ')'";
                return false;
            }
            stack.pop_back();
            previous = TokenKind::Close;
        } else if (boolean && (c == '\'' || c == '*' || c == '+')) {
            ExprNode::Op op = c == '*' ? ExprNode::Op::And : ExprNode::Op::Or;
            if (c == '\'') {
                const std::size_t close = text.find('\'', i + 1);
                const std::string word =
                    text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
                if (close == std::string::npos || !quotedOperator(word, op)) {
                    message = "неизвестная операция '" + quoteable(word) +
                              "' (ожидалось 'G' 'L' 'E' 'NE' 'LE' 'GE' 'AND' 'OR' 'NOT')";
                    return false;
                }
                i = close;
            }
            const bool unary = previous == TokenKind::Operator || previous == TokenKind::Open;
            if ((op == ExprNode::Op::Not) != unary) {
                message = unary ? "в выражении пропущено значение перед операцией"
                                : "в выражении пропущена операция перед 'NOT'";
                return false;
            }
            if (!unary) {
                while (!stack.empty() && !stack.back().open && precedence(stack.back().op) >= precedence(op))
                    popOperator();
            }
            stack.push_back({false, op});
            previous = TokenKind::Operator;
        } else if (boolean && (c == '/' || c == '@')) {
            message = std::string("в булевой переменной нет арифметики: знак '") + c + "'";
            return false;
        } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '@') {
            ExprNode::Op op = ExprNode::Op::Add;
            const bool unary = previous == TokenKind::Operator || previous == TokenKind::Open;
            if (unary) {
                if (c == '+') {
                    ++i;
                    continue;
                }
                if (c != '-') {
                    message = std::string("в выражении пропущено значение перед '") + c + "'";
                    return false;
                }
                op = ExprNode::Op::Neg;
            } else {
                if (boolean) {
                    message = "в булевой переменной нет арифметики: знак '-'";
                    return false;
                }
                op = c == '+'   ? ExprNode::Op::Add
                     : c == '-' ? ExprNode::Op::Sub
                     : c == '*' ? ExprNode::Op::Mul
                     : c == '/' ? ExprNode::Op::Div
                                : ExprNode::Op::Mod;
                while (!stack.empty() && !stack.back().open && precedence(stack.back().op) >= precedence(op))
                    popOperator();
            }
            stack.push_back({false, op});
            previous = TokenKind::Operator;
        } else {
            message = std::string("недопустимый знак '") + (static_cast<unsigned char>(c) < 0x80 ? c : '?') +
                      "' в выражении";
            return false;
        }
        ++i;
    }
    if (previous != TokenKind::Value && previous != TokenKind::Close) {
        message = code.empty() ? "пустое выражение" : "выражение не закончено";
        return false;
    }
    while (!stack.empty()) {
        if (stack.back().open) {
            message = "в выражении не хватает ')'";
            return false;
        }
        popOperator();
    }
    return true;
}

} // namespace gpss
