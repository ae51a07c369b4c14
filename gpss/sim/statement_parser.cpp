#include "statement_parser.hpp"

#include "keywords.hpp"
#include "number_text.hpp"
#include "source_text.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace gpss {
namespace {

bool takesCondition(const std::string &op)
{
    return op == "TEST" || op == "GATE" || op == "COUNT" || op == "LOGIC" || op == "SELECT";
}
bool takesNoOperands(const std::string &op)
{
    return op == "RESET" || op == "CLEAR" || op == "END" || op == "SIMULATE";
}
bool hasOptionalOperands(const std::string &op)
{
    return op == "TERMINATE" || op == "MARK";
}

bool hasNonAscii(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool startsWithLetter(std::string_view s)
{
    return !s.empty() && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}
// Characters an operand field may hold; anything else after an optional operand is a comment.
bool looksLikeOperandField(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               std::string_view("$_,.+-*/@()").find(c) != std::string_view::npos;
    });
}

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

struct Token
{
    std::string_view text;
    std::size_t column = 0;
};

std::vector<Token> tokenize(std::string_view line)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            tokens.push_back({line.substr(start, i - start), start});
    }
    return tokens;
}

std::vector<std::string> splitOperands(const std::string &field)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        // A comma inside parentheses belongs to a matrix element such as MX$ROUTE(P1,2).
        std::size_t comma = start;
        for (int depth = 0; comma < field.size(); ++comma) {
            if (field[comma] == '(')
                ++depth;
            else if (field[comma] == ')' && depth > 0)
                --depth;
            else if (field[comma] == ',' && depth == 0)
                break;
        }
        if (comma >= field.size())
            comma = std::string::npos;
        parts.push_back(field.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

std::string_view stripComment(std::string_view line)
{
    const std::size_t semicolon = line.find(';');
    return semicolon == std::string_view::npos ? line : line.substr(0, semicolon);
}

// Tokens of a line without its leading line number.
std::vector<Token> contentTokens(std::string_view line, bool &hadLineNumber)
{
    std::vector<Token> tokens = tokenize(stripComment(line));
    hadLineNumber = !tokens.empty() && isDigits(tokens[0].text);
    if (hadLineNumber)
        tokens.erase(tokens.begin());
    return tokens;
}

// Number of points from a FUNCTION type operand such as "C24"; 0 when it is malformed.
int declaredPointCount(const Statement &st)
{
    if (st.operands.size() < 2 || st.operands[1].size() < 2)
        return 0;
    const char type = st.operands[1][0];
    if (type != 'C' && type != 'D' && type != 'L' && type != 'E' && type != 'M')
        return 0;
    const std::string digits = st.operands[1].substr(1);
    if (!isDigits(digits) || digits.size() > 6)
        return 0;
    return std::stoi(digits);
}

// A FUNCTION point line: "x,y/x,y/..." with an optional leading line number.
bool looksLikePointLine(const std::vector<Token> &tokens)
{
    if (tokens.empty())
        return false;
    const char c = tokens[0].text[0];
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}

class Parser
{
public:
    explicit Parser(const std::vector<std::string> &lines) : lines_(lines) {}

    ParsedSource run()
    {
        for (index_ = 0; index_ < lines_.size(); ++index_) {
            Statement st;
            if (parseStatementLine(lines_[index_], static_cast<int>(index_) + 1, st)) {
                if (st.operation == "FUNCTION")
                    readFunctionPoints(st);
                out_.statements.push_back(std::move(st));
            }
        }
        return std::move(out_);
    }

private:
    void error(int line, std::string message, FieldSpan span = {})
    {
        out_.errors.push_back({line, std::move(message), span.begin, span.end});
    }
    FieldSpan spanOf(const std::string &line, const Token &t) const
    {
        return {characterColumn(line, t.column), characterColumn(line, t.column + t.text.size())};
    }

    bool parseStatementLine(const std::string &line, int lineNo, Statement &st)
    {
        bool hadLineNumber = false;
        std::vector<Token> tokens = contentTokens(line, hadLineNumber);
        if (tokens.empty() || tokens[0].text[0] == '*')
            return false;
        st.line = lineNo;
        std::size_t next = 0;
        const std::string first = upper(tokens[0].text);
        const bool firstIsOp = isOperationWord(first);
        const bool secondIsOp = tokens.size() > 1 && isOperationWord(upper(tokens[1].text));
        if (!firstIsOp || secondIsOp) {
            if (tokens.size() < 2 || !secondIsOp) {
                const bool blameSecond = tokens.size() > 1 && startsWithLetter(tokens[1].text) &&
                                         ((tokens[0].column == 0 && !hadLineNumber) || tokens.size() > 2);
                const Token &blamed = blameSecond ? tokens[1] : tokens[0];
                const std::string_view word = blamed.text;
                std::string message = "неизвестная операция '";
                message += quoteable(word);
                message += hasNonAscii(word) ? "' (в слове есть не латинские буквы)" : "'";
                error(lineNo, std::move(message), spanOf(line, blamed));
                return false;
            }
            st.label = first;
            st.labelSpan = spanOf(line, tokens[0]);
            if (!isValidName(st.label)) {
                error(lineNo, "неверное имя метки " + invalidNameReason(std::string(tokens[0].text)),
                      st.labelSpan);
                st.label.clear();
                st.badLabel = true;
            }
            next = 1;
        }
        st.operation = upper(tokens[next].text);
        st.operationSpan = spanOf(line, tokens[next]);
        ++next;
        if (takesCondition(st.operation)) {
            if (next >= tokens.size()) {
                error(lineNo, "в операции " + st.operation + " не указано условие", st.operationSpan);
                return false;
            }
            st.condition = upper(tokens[next].text);
            st.conditionSpan = spanOf(line, tokens[next]);
            ++next;
        }
        if (next < tokens.size() && !takesNoOperands(st.operation)) {
            const std::string_view field = tokens[next].text;
            if (!hasOptionalOperands(st.operation) || looksLikeOperandField(field)) {
                st.operandField = upper(field);
                st.operands = splitOperands(st.operandField);
                st.operandSpan = spanOf(line, tokens[next]);
            }
        }
        return true;
    }

    void readFunctionPoints(Statement &st)
    {
        const int wanted = declaredPointCount(st);
        if (wanted <= 0 || wanted > kMaxFunctionPoints) {
            // The compiler reports the bad type operand; its points are not statements.
            while (index_ + 1 < lines_.size()) {
                bool hadLineNumber = false;
                if (!looksLikePointLine(contentTokens(lines_[index_ + 1], hadLineNumber)))
                    break;
                ++index_;
            }
            return;
        }
        while (static_cast<int>(st.points.size()) < wanted && index_ + 1 < lines_.size()) {
            const std::string &line = lines_[index_ + 1];
            bool hadLineNumber = false;
            std::vector<Token> tokens = contentTokens(line, hadLineNumber);
            if (tokens.empty() || tokens[0].text[0] == '*') {
                ++index_;
                continue;
            }
            if (!looksLikePointLine(tokens))
                break;
            ++index_;
            if (!readPointField(tokens[0].text, static_cast<int>(index_) + 1, wanted, st,
                                spanOf(line, tokens[0])))
                return;
        }
        if (static_cast<int>(st.points.size()) < wanted) {
            error(st.line, "функция '" + st.label + "': прочитано точек " + std::to_string(st.points.size()) +
                               " из " + std::to_string(wanted));
        }
    }

    bool readPointField(std::string_view field, int lineNo, int wanted, Statement &st, FieldSpan span)
    {
        std::size_t start = 0;
        while (start <= field.size()) {
            std::size_t slash = field.find('/', start);
            if (slash == std::string_view::npos)
                slash = field.size();
            const std::string_view pair = field.substr(start, slash - start);
            start = slash + 1;
            if (pair.empty() && slash == field.size())
                break; // a trailing '/'
            const std::size_t comma = pair.find(',');
            FunctionPoint point;
            // E and M functions take an attribute as y; the compiler reads it.
            const bool attributeY = st.operands[1][0] == 'E' || st.operands[1][0] == 'M';
            if (attributeY && comma != std::string_view::npos)
                point.yText = upper(pair.substr(comma + 1));
            if (comma == std::string_view::npos || !parseReal(pair.substr(0, comma), point.x) ||
                (!attributeY && !parseReal(pair.substr(comma + 1), point.y)) ||
                (attributeY && point.yText.empty())) {
                error(lineNo, "неверная точка функции '" + quoteable(pair) + "': ожидалось 'x,y'", span);
                return false;
            }
            if (static_cast<int>(st.points.size()) >= wanted) {
                error(lineNo,
                      "функция '" + st.label + "': точек больше, чем объявлено (" + std::to_string(wanted) +
                          ")",
                      span);
                return false;
            }
            st.points.push_back(point);
        }
        return true;
    }

    const std::vector<std::string> &lines_;
    std::size_t index_ = 0;
    ParsedSource out_;
};

} // namespace

bool isOperationWord(const std::string &upperWord)
{
    return findKeyword(upperWord) != nullptr;
}

bool isValidName(const std::string &word)
{
    if (word.empty() || word.size() > kMaxNameLength || !startsWithLetter(word))
        return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    });
}

std::string invalidNameReason(const std::string &word)
{
    // Built up by appending: GCC 12 warns falsely on "'" + std::string&& here.
    std::string reason(1, '\'');
    reason += quoteable(word);
    if (hasNonAscii(word)) {
        reason += "': в именах допускаются только латинские буквы A-Z, цифры и '_' (русские буквы нельзя)";
        return reason;
    }
    reason += "': имя начинается с буквы, состоит из букв, цифр и '_', не длиннее ";
    reason += std::to_string(kMaxNameLength);
    reason += " знаков";
    return reason;
}

ParsedSource parseStatements(const std::vector<std::string> &lines)
{
    return Parser(lines).run();
}

int characterColumn(std::string_view line, std::size_t bytes)
{
    int column = 0;
    for (std::size_t i = 0; i < bytes && i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            ++column;
    }
    return column;
}

} // namespace gpss
