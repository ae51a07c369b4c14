// Matrices (MATRIX, MSAVEVALUE, MX elements, INITIAL of elements), QTABLE, BVARIABLE and the
// attribute points of FUNCTION types E and M.
#include "compiler.hpp"

namespace gpss {
namespace compiler_detail {
namespace {

// "MX$NAME(row,col)" split into the matrix word and the two index texts, views into `text` (nested
// elements are not copied at each level); false when malformed.
bool splitElement(std::string_view text, std::string_view &matrix, std::string_view &row,
                  std::string_view &column)
{
    const std::size_t open = text.find('(');
    // The find test comes first, so back() is reached only for a text that is not empty. The ')'
    // must be the very last character: "MX$A(1,2)+1" is refused here.
    if (open == std::string_view::npos || text.back() != ')')
        return false;
    matrix = text.substr(0, open);
    // Strips the outer parentheses. "MX$A(P1,2)" has 10 characters and open is 4, so 10 - 4 - 2 =
    // 4 characters are taken: "P1,2".
    const std::string_view inside = text.substr(open + 1, text.size() - open - 2);
    // The depth keeps a comma inside an index from being taken for the separator. In "MX$B(1,2),3"
    // the first comma is met at depth 1 and skipped, and the second ends the row text "MX$B(1,2)".
    int depth = 0;
    for (std::size_t i = 0; i < inside.size(); ++i) {
        if (inside[i] == '(')
            ++depth;
        else if (inside[i] == ')')
            --depth;
        else if (inside[i] == ',' && depth == 0) {
            row = inside.substr(0, i);
            column = inside.substr(i + 1);
            return !row.empty() && !column.empty() && column.find(',') == std::string_view::npos;
        }
    }
    return false;
}

// How deeply the parentheses of a text nest: for a matrix element, how deeply its indexes do.
int nestingDepth(std::string_view text)
{
    // A plain "MX$A(P1,2)" counts as 1 and "MX$A(MX$B(1,2),3)" as 2. Each ')' lowers the depth
    // again, so parentheses standing side by side do not add up.
    int depth = 0, deepest = 0;
    for (const char c : text) {
        if (c == '(')
            deepest = std::max(deepest, ++depth);
        else if (c == ')')
            --depth;
    }
    return deepest;
}

// Logical attributes only boolean variables know: the attribute they read and whether it is negated.
struct LogicalWord
{
    const char *prefix;
    const char *family; // the SNA family the value comes from
    bool negated;
};
// None of these prefixes begins with another, so a word matches at most one entry and the order of
// the table is free. A new entry that breaks this would make the order matter. "NU$CPU" is read as
// "F$CPU" and then negated.
constexpr LogicalWord kLogicalWords[] = {{"FNU", "F", true},  {"FU", "F", false}, {"SNE", "SE", true},
                                         {"SNF", "SF", true}, {"NU", "F", true},  {"U", "F", false}};

} // namespace

// A test of shape only: the closing parenthesis and the indexes are not looked at. A malformed
// text such as "MX$A(1" therefore still goes to matrixElementOperand, which words the error for
// it.
bool Compiler::isMatrixElementText(std::string_view text)
{
    return text.size() > 2 && text.compare(0, 2, "MX") == 0 && text.find('(') != std::string_view::npos;
}

// The matrix an "MX$NAME" or "MXn" word names; it must be defined.
bool Compiler::matrixOf(const SnaWord &sna, const std::string &word, int line, std::int32_t &index,
                        std::string *message)
{
    // Exactly one reason is chosen, and it goes either to the caller's message or to the error
    // list, never to both. Numbers from kFirstNamedEntityNumber up are refused when written as
    // digits, so a numbered matrix cannot be confused with a named one.
    std::string why;
    if (!sna.name.empty() && !isValidName(sna.name))
        why = "неверное имя '" + quoteable(sna.name) + "' в '" + quoteable(word) + "'";
    else if (sna.name.empty() && sna.number <= 0)
        why = "номер в '" + quoteable(word) + "' должен быть положительным";
    else if (sna.name.empty() && sna.number >= kFirstNamedEntityNumber)
        why = "номер в '" + quoteable(word) + "' слишком велик: " + kNumberedRangeRule;
    else {
        // Matrices are kept by number, so a name is first turned into its number. find does not
        // create anything: a matrix without a definition gives a negative index and the message
        // below.
        index = model().matrices.find(sna.name.empty() ? sna.number : numberOfName(sna.name));
        if (index >= 0)
            return true;
        why = undefinedMessage(EntityClass::Matrix, sna.name.empty() ? std::to_string(sna.number) : sna.name);
    }
    if (message)
        *message = std::move(why);
    else
        error(line, std::move(why));
    return false;
}

// The depth is counted over the whole text, so this one check covers all the levels below it.
// nestedElementOperand calls itself directly and does not count again; other callers must come
// through here.
bool Compiler::matrixElementOperand(std::string_view text, int line, Operand &out, std::string *message)
{
    // Each level is compiled by a call of its own: the depth is bounded before the first.
    if (nestingDepth(text) > kMaxMatrixIndexNesting) {
        std::string why = "индексы элементов матрицы вложены глубже " +
                          std::to_string(kMaxMatrixIndexNesting) + " уровней: '" + quoteable(text) + "'";
        if (message)
            *message = std::move(why);
        else
            error(line, std::move(why));
        return false;
    }
    return nestedElementOperand(text, line, out, message);
}

// Compiles one level and appends one entry to matrixElements. With message set, a failure is
// returned there and the error list ends as it began; without it, the error is listed under the
// line.
bool Compiler::nestedElementOperand(std::string_view text, int line, Operand &out, std::string *message)
{
    auto fail = [&](std::string why) {
        if (message)
            *message = std::move(why);
        else
            error(line, std::move(why));
        return false;
    };
    std::string_view matrixView, rowText, columnText;
    if (!splitElement(text, matrixView, rowText, columnText))
        return fail("элемент матрицы пишется MX$ИМЯ(строка,столбец), а не '" + quoteable(text) + "'");
    const std::string matrixWord(matrixView);
    const std::optional<SnaWord> sna = parseSnaWord(matrixWord);
    if (!sna || sna->family != Family::MX)
        return fail("элемент матрицы пишется MX$ИМЯ(строка,столбец), а не '" + quoteable(text) + "'");
    std::int32_t matrix = -1;
    if (!matrixOf(*sna, matrixWord, line, matrix, message))
        return false;
    // Taken before the row and column, which may add elements of their own.
    const auto element = static_cast<std::int32_t>(model().matrixElements.size());
    // ref stays in use while a nested call appends to the same container, and fixups_ may keep
    // pointers to its row and column. The container must therefore never move its elements. If
    // this element gets index 4, one nested in its row gets 5, and out must still say 4.
    MatrixElementRef &ref = model().matrixElements.emplace_back();
    ref.matrix = matrix;
    for (auto [part, operand] : {std::pair{&rowText, &ref.row}, std::pair{&columnText, &ref.column}}) {
        // A nested element becomes an Attribute operand that refers to its own entry, so
        // evaluating the outer element means evaluating the inner one first.
        if (isMatrixElementText(*part)) {
            if (!nestedElementOperand(*part, line, *operand, message))
                return false;
            continue;
        }
        // blockValue can report only to the error list. When the caller wants a message, the last
        // error added is moved there and the list is cut back to its old length, or the same fault
        // would be reported twice.
        const std::size_t errorsBefore = out_.errors.size();
        if (!blockValue(std::string(*part), line, *operand)) {
            if (message && out_.errors.size() > errorsBefore) {
                *message = out_.errors.back().message;
                out_.errors.resize(errorsBefore);
            }
            return false;
        }
    }
    // out is written only after both indexes have compiled, so a failure leaves it as the caller
    // passed it.
    out.kind = Operand::Kind::Attribute;
    out.family = Family::MX;
    out.index = element;
    return true;
}

// NAME MATRIX A,B,C: A the kind of element (empty, X or MX: whole numbers), B rows, C columns.
void Compiler::compileMatrix(const Statement &st, Matrix &m)
{
    if (st.operands.size() != 3) {
        error(st.line, "MATRIX: ожидалось 'ИМЯ MATRIX ,строк,столбцов'");
        return;
    }
    const std::string &kind = st.operands[0];
    if (!kind.empty() && kind != "X" && kind != "MX") {
        error(st.line, "MATRIX: элементы матрицы — целые числа (операнд A пустой, X или MX), а не '" +
                           quoteable(kind) + "'");
        return;
    }
    std::int64_t rows = 0, columns = 0;
    if (!integerConstant(st.operands[1], st.line, "MATRIX: число строк", rows) ||
        !integerConstant(st.operands[2], st.line, "MATRIX: число столбцов", columns))
        return;
    if (rows <= 0 || columns <= 0) {
        error(st.line, "MATRIX: число строк и столбцов матрицы должно быть больше нуля");
        return;
    }
    // Each side is compared with the limit before the product is formed. Both factors are then
    // small enough for the multiplication to be meaningful, where two huge sides could overflow
    // it.
    if (rows > kMaxMatrixCells || columns > kMaxMatrixCells || rows * columns > kMaxMatrixCells) {
        error(st.line, "MATRIX: в матрице не больше " + std::to_string(kMaxMatrixCells) + " элементов");
        return;
    }
    // Nothing in m changes until all checks have passed. The cells are stored row after row, all
    // starting at zero.
    m.rows = rows;
    m.columns = columns;
    m.cells.assign(static_cast<std::size_t>(rows * columns), 0);
}

// INITIAL MX$NAME(row,col),value: row and column are numbers here.
void Compiler::compileMatrixInitial(const Statement &st, const std::string &item, bool asCommand)
{
    // The first ')' is taken as the end of the element, which is enough because the indexes must
    // be plain numbers. "MX$A(MX$B(1,1),2),5" is cut to "MX$A(MX$B(1,1)", which splitElement then
    // refuses.
    const std::size_t close = item.find(')');
    if (close == std::string::npos || close + 1 >= item.size() || item[close + 1] != ',') {
        error(st.line,
              "INITIAL: ожидалось 'MX$ИМЯ(строка,столбец),значение', а не '" + quoteable(item) + "'");
        return;
    }
    std::string_view matrixView, rowView, columnView;
    const std::string element = item.substr(0, close + 1);
    const bool split = splitElement(element, matrixView, rowView, columnView);
    const std::string matrixWord(matrixView), rowText(rowView), columnText(columnView);
    const std::optional<SnaWord> sna = split ? parseSnaWord(matrixWord) : std::nullopt;
    if (!sna || sna->family != Family::MX) {
        error(st.line,
              "INITIAL: ожидалось 'MX$ИМЯ(строка,столбец),значение', а не '" + quoteable(item) + "'");
        return;
    }
    std::int32_t matrix = -1;
    std::int64_t row = 0, column = 0, value = 0;
    // The chain stops at the first fault, so one is reported per item. The character at close + 1
    // is known to be the comma, so substr(close + 2) stays in range and at worst gives an empty
    // text.
    if (!matrixOf(*sna, matrixWord, st.line, matrix, nullptr) ||
        !integerConstant(rowText, st.line, "INITIAL: строка матрицы", row) ||
        !integerConstant(columnText, st.line, "INITIAL: столбец матрицы", column) ||
        !integerConstant(item.substr(close + 2), st.line, "начальное значение", value))
        return;
    Matrix &m = model().matrices.items[static_cast<std::size_t>(matrix)];
    if (row < 1 || row > m.rows || column < 1 || column > m.columns) {
        error(st.line, "INITIAL: элемента (" + rowText + "," + columnText + ") нет в матрице '" + m.name +
                           "' (" + std::to_string(m.rows) + " x " + std::to_string(m.columns) + ")");
        return;
    }
    // As a command, the assignment is only recorded: the cells are left alone here. Row and column
    // stay counted from 1 in the command, unlike the cell index below.
    if (asCommand) {
        Command c;
        c.kind = Command::Kind::SetMatrixInitial;
        c.line = st.line;
        c.index = matrix;
        c.row = row;
        c.column = column;
        c.value = value;
        model().commands.push_back(c);
        return;
    }
    // Rows and columns count from 1, cells from 0. With 3 columns, element (2,3) is cell (2 - 1) *
    // 3 + (3 - 1) = 5.
    const auto cell = static_cast<std::size_t>((row - 1) * m.columns + (column - 1));
    m.cells[cell] = value;
    // The list keeps assignments in written order. A second INITIAL of the same cell overwrites
    // the value in cells and adds another entry here.
    m.initial.emplace_back(cell, value);
}

// MSAVEVALUE A,B,C,D: element (B,C) of matrix A := D; "A+"/"A-" add and subtract.
void Compiler::compileMsavevalue(const Statement &st, Block &b)
{
    const std::vector<std::string> &ops = st.operands;
    // Returns a reference, so a missing trailing operand needs an object that outlives the call:
    // the static empty string. Missing and empty operands then look the same to the checks below.
    auto op = [&](std::size_t k) -> const std::string & {
        static const std::string empty;
        return k < ops.size() ? ops[k] : empty;
    };
    UpdateMode mode{};
    // The sign must be taken off before the lookup, since "A+" is not the name of a matrix.
    const std::string name = splitUpdateMode(op(0), mode);
    b.mode = static_cast<std::uint8_t>(mode);
    if (!entityOperand(name, st.line, EntityClass::Matrix, b.entity) ||
        !requireOperand(op(1), st.line, "не указана строка матрицы (операнд B)") ||
        !requireOperand(op(2), st.line, "не указан столбец матрицы (операнд C)") ||
        !requireOperand(op(3), st.line, "не указано значение (операнд D)"))
        return;
    if (blockValue(op(1), st.line, b.b) && blockValue(op(2), st.line, b.c))
        blockValue(op(3), st.line, b.d);
}

// NAME QTABLE A,B,C,D: the residence times in queue A, counted as each transaction departs.
void Compiler::compileQtable(const Statement &st, std::int32_t tableIndex)
{
    if (st.operands.size() != 4) {
        error(st.line, "QTABLE: ожидалось 'ИМЯ QTABLE очередь,верхняя граница,ширина,число интервалов'");
        return;
    }
    EntityRef queue;
    if (!entityOperand(st.operands[0], st.line, EntityClass::Queue, queue))
        return;
    // entityOperand also accepts a number computed at run time, such as "P1", and then fills only
    // queue.number. A table has to be tied to one queue while compiling, so that form is refused.
    if (queue.index < 0) {
        error(st.line,
              "QTABLE: очередь задаётся именем или номером, а не '" + quoteable(st.operands[0]) + "'");
        return;
    }
    std::int64_t upper = 0, width = 0, ranges = 0;
    if (!integerConstant(st.operands[1], st.line, "верхняя граница первого интервала", upper) ||
        !positiveConstant(st.operands[2], st.line, "ширина интервала", width) ||
        !positiveConstant(st.operands[3], st.line, "число интервалов", ranges))
        return;
    // Checked before the narrowing to 32 bits and before one counter per interval is allocated.
    if (ranges > 10000) {
        error(st.line, "QTABLE: число интервалов не больше 10000");
        return;
    }
    Table &t = model().tables.items[static_cast<std::size_t>(tableIndex)];
    t.upper = upper;
    t.width = width;
    t.ranges = static_cast<std::int32_t>(ranges);
    t.frequency.assign(static_cast<std::size_t>(ranges), 0);
    t.queue = queue.index;
    // The link runs both ways: the table knows its queue and the queue lists its tables. It is
    // made last, so a faulty QTABLE leaves no entry in the queue.
    model().queues.items[static_cast<std::size_t>(queue.index)].qtables.push_back(tableIndex);
}

// NAME BVARIABLE expr: relations and connectives over attributes, giving 1 or 0.
void Compiler::compileBooleanVariable(const Statement &st, Variable &v)
{
    if (st.operandField.empty()) {
        error(st.line, "BVARIABLE: не задано выражение");
        return;
    }
    std::vector<std::string> pendingNames;
    std::vector<bool> negated; // one per pushed value, in written order
    const WordResolver resolve = [&](const std::string &word, Operand &operand, std::string &message) {
        // Added before anything can fail or return, so the list has one entry for each word the
        // resolver is given. The pass over the code below depends on that count.
        negated.push_back(false);
        if (isMatrixElementText(word))
            return reportedWord(matrixElementOperand(word, st.line, operand, &message), st.line, operand,
                                message);
        for (const LogicalWord &logical : kLogicalWords) {
            const std::string prefix = logical.prefix;
            if (word.compare(0, prefix.size(), prefix) != 0)
                continue;
            // A prefix match alone proves nothing: an ordinary name may begin with "U" too. When
            // the rebuilt word is not an SNA, the search goes on and the word may still end up as
            // a name.
            const std::optional<SnaWord> sna = parseSnaWord(logical.family + word.substr(prefix.size()));
            if (!sna)
                continue;
            negated.back() = logical.negated;
            return reportedWord(attributeOperand(*sna, word, st.line, operand, &message), st.line, operand,
                                message);
        }
        if (const std::optional<SnaWord> sna = parseSnaWord(word))
            return reportedWord(attributeOperand(*sna, word, st.line, operand, &message), st.line, operand,
                                message);
        if (!isValidName(word)) {
            message = "неверное имя '" + quoteable(word) + "' в выражении";
            return false;
        }
        // The number of a name may not be known yet, so kPendingName marks the place and
        // pendingNames remembers the word.
        operand.kind = Operand::Kind::Constant;
        operand.index = kPendingName;
        pendingNames.push_back(word);
        return true;
    };
    std::string message;
    std::vector<ExprNode> code;
    if (!compileExpression(st.operandField, resolve, code, message, true)) {
        error(st.line, message);
        return;
    }
    // The resolver met the words in written order; numbers written as digits never reached it.
    std::size_t resolved = 0;
    for (const ExprNode &node : code) {
        v.code.push_back(node);
        // resolved advances on every push that came from the resolver, negated or not, and digits
        // are skipped. For "5" followed by "NU$A", the 5 takes no flag, and the push of F$A takes
        // the first one and is followed by Not.
        const bool fromResolver =
            node.op == ExprNode::Op::Push &&
            (node.operand.kind == Operand::Kind::Attribute || node.operand.index == kPendingName);
        if (fromResolver && resolved < negated.size() && negated[resolved++])
            v.code.push_back({ExprNode::Op::Not, {}});
    }
    // The code is final now, so the node addresses stay valid for the name fixups.
    std::size_t next = 0;
    // Marked nodes are met in the same order in which their names were stored. The mark is cleared
    // as the address is handed to fixups_, so v.code must not grow or move until resolveNameFixups
    // has run.
    for (ExprNode &node : v.code) {
        if (node.op == ExprNode::Op::Push && node.operand.kind == Operand::Kind::Constant &&
            node.operand.index == kPendingName && next < pendingNames.size()) {
            node.operand.index = 0;
            fixups_.push_back({&node.operand, pendingNames[next++], st.line});
        }
    }
}

// FUNCTION types E and M: each point's y is an attribute (or a number), read when the function is.
bool Compiler::compileAttributePoints(const Statement &st, Function &f)
{
    f.yAttributes.reserve(st.points.size()); // fixups keep pointers to these operands
    bool allCompiled = true;
    // Every point is compiled, so that each undefined name is reported, not only the first.
    for (const FunctionPoint &p : st.points) {
        Operand &y = f.yAttributes.emplace_back();
        const bool ok = isMatrixElementText(p.yText) ? matrixElementOperand(p.yText, st.line, y, nullptr)
                                                     : blockValue(p.yText, st.line, y);
        if (!ok) {
            // A failed point is reset but kept, so x, y and yAttributes stay equally long and one
            // index fits all three.
            y = Operand{};
            allCompiled = false;
        }
        f.x.push_back(p.x);
        f.y.push_back(0);
    }
    return allCompiled;
}

} // namespace compiler_detail
} // namespace gpss
