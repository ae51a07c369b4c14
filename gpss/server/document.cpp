/*
 * Turns the text of one model into lines, parsed statements, compiler errors and an index of
 * names, all built once in the constructor and only read afterwards. Three ways of counting meet
 * here: parser spans are in characters, strings are indexed in bytes, and callers get UTF-16
 * columns, so positions pass through the conversion functions at each border. Statement lines are
 * 1-based and positions 0-based. Questions about names use the index, while contextAt reads the
 * raw text before the caret and so can answer for a half-typed line.
 */
#include "document.hpp"

#include "keywords.hpp"
#include "source_text.hpp"

#include <algorithm>

namespace gpss::lsp {
namespace {

bool isWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
std::string upper(std::string s)
{
    for (char &c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Length of the UTF-8 sequence a lead byte starts.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

// Only a four-byte sequence takes two UTF-16 units (a surrogate pair); every other takes one. For
// "aя😀" and 7 bytes the result is 1 + 1 + 2 = 4.
int utf16Column(const std::string &line, std::size_t bytes)
{
    int units = 0;
    for (std::size_t i = 0; i < bytes && i < line.size();) {
        const std::size_t n = sequenceLength(static_cast<unsigned char>(line[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

// A column past the end gives the line's size, and a negative one gives 0. A column inside a
// surrogate pair lands after the whole character: column 1 of "😀" gives byte 4.
std::size_t byteOffset(const std::string &line, int utf16)
{
    std::size_t i = 0;
    int units = 0;
    while (i < line.size() && units < utf16) {
        const std::size_t n = sequenceLength(static_cast<unsigned char>(line[i]));
        units += n == 4 ? 2 : 1;
        // The clamp keeps the offset inside the string when the line ends in a cut-off sequence.
        i = std::min(line.size(), i + n);
    }
    return i;
}

int utf16FromCharacters(const std::string &line, int characters)
{
    std::size_t i = 0;
    for (int c = 0; c < characters && i < line.size(); ++c)
        i = std::min(line.size(), i + sequenceLength(static_cast<unsigned char>(line[i])));
    return utf16Column(line, i);
}

// parsed_ is built from lines_, so lines_ must stay declared before it in the class: members are
// initialized in declaration order, not in the order written here.
Document::Document(const std::string &text)
    : lines_(splitLines(decodeModelText(text))), parsed_(parseStatements(lines_))
{
    // The same compiler as a batch run, so the same errors with the same words.
    errors_ = compileModel(parsed_).errors;
    // Keys are 0-based while Statement::line is 1-based. emplace keeps the first statement if two
    // share a line.
    for (std::size_t i = 0; i < parsed_.statements.size(); ++i)
        statementByLine_.emplace(parsed_.statements[i].line - 1, i);
    collectNames();
}

Range Document::lineRange(int line0) const
{
    // A line outside the text gives an empty range at its own number, with negative numbers raised
    // to 0.
    if (line0 < 0 || line0 >= static_cast<int>(lines_.size()))
        return {{std::max(line0, 0), 0}, {std::max(line0, 0), 0}};
    const std::string &line = lines_[line0];
    return {{line0, 0}, {line0, utf16Column(line, line.size())}};
}

Range Document::fieldRange(int line0, FieldSpan span) const
{
    // A negative begin marks a field the statement does not have; the whole line stands in for it.
    if (span.begin < 0 || line0 < 0 || line0 >= static_cast<int>(lines_.size()))
        return lineRange(line0);
    const std::string &line = lines_[line0];
    return {{line0, utf16FromCharacters(line, span.begin)}, {line0, utf16FromCharacters(line, span.end)}};
}

Range Document::errorRange(const Diagnostic &d) const
{
    // An error without a line is shown at the very start of the text.
    if (d.line <= 0)
        return {{0, 0}, {0, 0}};
    return fieldRange(d.line - 1, {d.column, d.endColumn});
}

void Document::collectNames()
{
    for (const Statement &st : parsed_.statements) {
        const int line0 = st.line - 1;
        const std::string &text = lines_[line0];
        if (!st.label.empty()) {
            const Keyword *k = findKeyword(st.operation);
            NameDefinition def{st.label, st.operation, line0, fieldRange(line0, st.labelSpan),
                               k != nullptr && k->kind == KeywordKind::Block};
            // The index is taken before push_back, so it is the position the new definition will
            // get. emplace ignores a repeated label, so lookups lead to the first one, though each
            // is still listed in definitions_.
            definitionIndex_.emplace(st.label, definitions_.size());
            definitions_.push_back(def);
            occurrences_.push_back({st.label, def.range, true});
        }
        if (st.operandSpan.begin < 0)
            continue;
        // Names in the operand field: a word alone, or the name after a family's '$' (Q$LINE).
        const std::size_t fieldStart = byteOffset(text, utf16FromCharacters(text, st.operandSpan.begin));
        const std::size_t fieldEnd = byteOffset(text, utf16FromCharacters(text, st.operandSpan.end));
        std::size_t i = fieldStart;
        while (i < fieldEnd) {
            // A name starts at a letter that does not continue a word, so in "10A" the A is passed
            // over.
            if (!isLetter(text[i]) || (i > fieldStart && isWordChar(text[i - 1]))) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < fieldEnd && isWordChar(text[end]))
                ++end;
            // A word followed by '$' is a family and is not recorded. In Q$LINE the scan stops Q
            // at the '$', steps over it, and records LINE.
            if (end >= fieldEnd || text[end] != '$') {
                occurrences_.push_back({upper(text.substr(i, end - i)),
                                        {{line0, utf16Column(text, i)}, {line0, utf16Column(text, end)}}});
            }
            i = end;
        }
    }
}

// The comparison is exact, so the name must come in upper case, as wordAt returns it. The pointer
// refers into this Document and ends with it.
const NameDefinition *Document::definitionOf(const std::string &name) const
{
    const auto found = definitionIndex_.find(name);
    return found == definitionIndex_.end() ? nullptr : &definitions_[found->second];
}

std::vector<Occurrence> Document::occurrencesOf(const std::string &name) const
{
    std::vector<Occurrence> out;
    for (const Occurrence &o : occurrences_) {
        if (o.name == name)
            out.push_back(o);
    }
    return out;
}

const Statement *Document::statementAt(int line0) const
{
    const auto found = statementByLine_.find(line0);
    return found == statementByLine_.end() ? nullptr : &parsed_.statements[found->second];
}

std::string Document::wordAt(Position p, Range *range) const
{
    if (p.line < 0 || p.line >= static_cast<int>(lines_.size()))
        return {};
    const std::string &line = lines_[p.line];
    // The scan goes both ways from the caret, so a caret just behind the last letter still finds
    // the word: in "Q$LINE" columns 2 and 6 both give LINE.
    const std::size_t at = byteOffset(line, p.character);
    std::size_t begin = at;
    while (begin > 0 && isWordChar(line[begin - 1]))
        --begin;
    std::size_t end = at;
    while (end < line.size() && isWordChar(line[end]))
        ++end;
    // A run that starts with a digit or an underscore is no name; range is then left untouched.
    if (begin == end || !isLetter(line[begin]))
        return {};
    if (range != nullptr)
        *range = {{p.line, utf16Column(line, begin)}, {p.line, utf16Column(line, end)}};
    return upper(line.substr(begin, end - begin));
}

const Statement *Document::operationAt(Position p) const
{
    const Statement *st = statementAt(p.line);
    if (st == nullptr || st->operationSpan.begin < 0)
        return nullptr;
    const Range r = fieldRange(p.line, st->operationSpan);
    // Both ends count, so a caret right after the operation word is still on it.
    return p.character >= r.start.character && p.character <= r.end.character ? st : nullptr;
}

StatementContext Document::contextAt(Position p) const
{
    StatementContext context;
    if (p.line < 0 || p.line >= static_cast<int>(lines_.size()))
        return context;
    const std::string &line = lines_[p.line];
    const std::string prefix = line.substr(0, byteOffset(line, p.character));
    if (prefix.find(';') != std::string::npos)
        return context;
    // The words before the caret; the last one is still being written when no blank follows it.
    std::vector<std::pair<std::size_t, std::size_t>> words;
    for (std::size_t i = 0; i < prefix.size();) {
        while (i < prefix.size() && isBlank(prefix[i]))
            ++i;
        const std::size_t start = i;
        while (i < prefix.size() && !isBlank(prefix[i]))
            ++i;
        if (i > start)
            words.emplace_back(start, i);
    }
    if (!words.empty() && prefix[words[0].first] == '*')
        return context;
    const bool writing = !prefix.empty() && !isBlank(prefix.back());
    // done counts the words already closed by a blank: 0 for "ENT", 1 for "ENTER ". writing
    // implies at least one word, so the subtraction cannot wrap.
    std::size_t done = writing ? words.size() - 1 : words.size();
    std::size_t first = 0;
    // A leading line number is no field.
    if (done > 0 && std::all_of(prefix.begin() + static_cast<long>(words[0].first),
                                prefix.begin() + static_cast<long>(words[0].second),
                                [](char c) { return c >= '0' && c <= '9'; }))
        first = 1;
    // words.size() means no operation found. Two finished words are tried at most, since the
    // operation comes first or right after a label.
    std::size_t operationWord = words.size();
    for (std::size_t w = first; w < done && w < first + 2; ++w) {
        if (findKeyword(upper(prefix.substr(words[w].first, words[w].second - words[w].first))) != nullptr) {
            operationWord = w;
            break;
        }
    }
    if (operationWord == words.size()) {
        // No operation yet: the caret writes it (or a label, after which one comes).
        if (done <= first + 1)
            context.slot = StatementContext::Slot::Operation;
        return context;
    }
    context.operation = upper(
        prefix.substr(words[operationWord].first, words[operationWord].second - words[operationWord].first));
    const Keyword *k = findKeyword(context.operation);
    std::size_t operandWord = operationWord + 1;
    if (k->conditions != nullptr) {
        // Both "TEST " and "TEST L" have one finished word and ask for the condition; "TEST L "
        // has two and moves on to the operands.
        if (done == operationWord + 1) {
            context.slot = StatementContext::Slot::Condition;
            return context;
        }
        ++operandWord;
    }
    if (done > operandWord)
        return context; // past the operand field: a comment
    context.slot = StatementContext::Slot::Operands;
    // When the caret follows a blank, no operand has been started and the index stays 0, operand
    // A.
    if (writing && words.size() > operandWord) {
        const std::string field = prefix.substr(words[operandWord].first);
        // Commas inside parentheses belong to one operand: "MX$A(1,2),B" counts a single comma,
        // giving operand 1, which is B.
        int depth = 0;
        for (char c : field) {
            if (c == '(')
                ++depth;
            else if (c == ')' && depth > 0)
                --depth;
            else if (c == ',' && depth == 0)
                ++context.operand;
        }
        // The family when the caret writes a name after "FAMILY$".
        std::size_t end = field.size();
        // Steps back over the name being typed to see whether a '$' precedes it: "1,Q$LI" gives
        // the family Q, while "1,LI" leaves it empty.
        while (end > 0 && isWordChar(field[end - 1]))
            --end;
        if (end > 0 && field[end - 1] == '$') {
            std::size_t begin = end - 1;
            while (begin > 0 && isWordChar(field[begin - 1]))
                --begin;
            context.family = upper(field.substr(begin, end - 1 - begin));
        }
    }
    return context;
}

} // namespace gpss::lsp
