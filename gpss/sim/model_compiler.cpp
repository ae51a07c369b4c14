/*
 * Turns parsed statements into a model with a list of commands, and gathers errors along the way
 * instead of stopping at the first. The passes share the model, the error list and the END line,
 * and run in a fixed order. Control statements become commands that are carried out later, in
 * source order. Once the compiler has sorted and cut the error list, a last step matches the words
 * quoted in each message against the statement's text to give the error its columns.
 */
#include "compiler.hpp"

#include <map>

namespace gpss {
namespace compiler_detail {

CompiledModel Compiler::run()
{
    // This must come first: the loop below compares each parser error's line with endLine_, so
    // that errors after END are dropped.
    findEnd();
    for (const Diagnostic &d : source_.errors) {
        if (d.line <= endLine_)
            out_.errors.push_back(d);
    }
    defineEquates();
    placeBlocksAndLabels();
    declareDefinitions();
    compileDefinitionBodies();
    findEvaluationLoops();
    compileBlocks();
    compileCommands();
    resolveNameFixups();
    refuseNegativeCounts();
    // A parameter number computed at run time can't be checked here, so such a model gets at least
    // 16 parameters: a highest of 5 gives 16, a highest of 40 stays 40.
    model().parameterCount = std::max(parameterCount_, usesComputedParameter_ ? 16 : 0);
    std::stable_sort(out_.errors.begin(), out_.errors.end(),
                     [](const Diagnostic &a, const Diagnostic &b) { return a.line < b.line; });
    out_.errorCount = out_.errors.size();
    if (out_.errors.size() > kMaxReportedErrors) {
        out_.errors.resize(kMaxReportedErrors);
        out_.errors.push_back(
            {0, "слишком много ошибок; показаны первые " + std::to_string(kMaxReportedErrors)});
    }
    return std::move(out_);
}

void Compiler::findEnd()
{
    for (const Statement &st : source_.statements) {
        if (st.operation == "END") {
            endLine_ = st.line;
            break;
        }
    }
}

// Pass 4: control statements.
void Compiler::compileCommands()
{
    // STORAGE and INITIAL become commands here only once a START has been seen, since they then
    // change values between runs. RMULT, RESET and CLEAR are commands wherever they stand.
    bool afterStart = false;
    bool sawStart = false;
    for (const Statement &st : source_.statements) {
        if (!active(st))
            break;
        Command c;
        c.line = st.line;
        if (st.operation == "START") {
            afterStart = sawStart = true;
            compileStart(st, c);
        } else if (st.operation == "RESET") {
            c.kind = Command::Kind::Reset;
            model().commands.push_back(c);
        } else if (st.operation == "CLEAR") {
            c.kind = Command::Kind::Clear;
            model().commands.push_back(c);
        } else if (st.operation == "STORAGE" && afterStart && !st.badLabel) {
            forEachStorageSetting(st, [&](std::int32_t index, std::int64_t capacity) {
                if (model().storages.items[index].line == 0)
                    model().storages.items[index].line = st.line;
                // One statement may set several storages, so each gets its own copy of the
                // command.
                Command set = c;
                set.kind = Command::Kind::SetCapacity;
                set.index = index;
                set.value = capacity;
                model().commands.push_back(set);
            });
        } else if (st.operation == "INITIAL" && afterStart) {
            compileInitial(st, true);
        } else if (st.operation == "RMULT") {
            compileRmult(st, c);
        }
    }
    if (!sawStart)
        error(0, "в модели нет оператора START: моделирование не запускалось");
}

// RMULT a,b,...: seeds of RN1, RN2, ...; an empty operand leaves that stream as it is.
void Compiler::compileRmult(const Statement &st, Command &c)
{
    if (st.operands.empty() || st.operands.size() > static_cast<std::size_t>(kRandomStreams)) {
        error(st.line, "RMULT: ожидалось от 1 до " + std::to_string(kRandomStreams) +
                           " начальных чисел генераторов RN1..RN" + std::to_string(kRandomStreams));
        return;
    }
    c.kind = Command::Kind::SetSeeds;
    for (const std::string &text : st.operands) {
        // Zero stands for an empty operand and can't be confused with a written seed, as those
        // start from 1: operands 5,,7 give the seeds 5, 0, 7.
        std::int64_t seed = 0;
        if (!text.empty()) {
            if (!integerConstant(text, st.line, "RMULT: начальное число", seed))
                return;
            if (seed < 1 || seed > 2147483646) {
                error(st.line, "RMULT: начальное число должно быть от 1 до 2147483646, а не " + text);
                return;
            }
        }
        c.seeds.push_back(seed);
    }
    // Reached only when every operand passed, so a partly read seed list never becomes a command.
    model().commands.push_back(c);
}

void Compiler::compileStart(const Statement &st, Command &c)
{
    c.kind = Command::Kind::Start;
    if (st.operands.empty() || st.operands[0].empty()) {
        error(st.line, "START: не указано число завершений");
        return;
    }
    if (!integerConstant(st.operands[0], st.line, "START: число завершений", c.count))
        return;
    if (c.count < 0) {
        error(st.line, "START: число завершений не может быть отрицательным");
        return;
    }
    if (st.operands.size() > 1 && !st.operands[1].empty()) {
        if (st.operands[1] != "NP") {
            error(st.line, "START: операнд B может быть только NP, а не '" + quoteable(st.operands[1]) + "'");
            return;
        }
        c.noReport = true;
    }
    model().commands.push_back(c);
}

} // namespace compiler_detail

namespace {

// The field of a statement an error is about: the one holding a word the message quotes (an operand
// of the field alone when it is one), else the operand field, else the operation word.
FieldSpan offendingField(const Statement &st, const std::string &message)
{
    // Quotes are taken in pairs, and each quoted word is tried in turn until one is found in the
    // statement; an unpaired quote ends the search.
    std::size_t quote = message.find('\'');
    while (quote != std::string::npos) {
        const std::size_t close = message.find('\'', quote + 1);
        if (close == std::string::npos)
            break;
        const std::string word = message.substr(quote + 1, close - quote - 1);
        quote = message.find('\'', close + 1);
        if (word.empty())
            continue;
        if (word == st.label && st.labelSpan.begin >= 0)
            return st.labelSpan;
        if (word == st.condition && st.conditionSpan.begin >= 0)
            return st.conditionSpan;
        // The field is ASCII up to any other letter, so byte offsets in it are characters.
        const std::size_t at = st.operandField.find(word);
        if (at != std::string::npos && st.operandSpan.begin >= 0) {
            // Widens the match to the whole operand between commas. In A,BC,D the word BC is found
            // at 2, the commas around it are at 1 and 4, so the span runs from 2 up to 4, the end
            // excluded.
            std::size_t from = st.operandField.rfind(',', at);
            from = from == std::string::npos ? 0 : from + 1;
            std::size_t to = st.operandField.find(',', at + word.size());
            to = to == std::string::npos ? st.operandField.size() : to;
            const int base = st.operandSpan.begin;
            return {base + characterColumn(st.operandField, from),
                    base + characterColumn(st.operandField, to)};
        }
    }
    if (st.operandSpan.begin >= 0)
        return st.operandSpan;
    return st.operationSpan;
}

void locateErrors(const ParsedSource &source, std::vector<Diagnostic> &errors)
{
    std::map<int, const Statement *> byLine;
    // When several statements share a line, emplace keeps the first one.
    for (const Statement &st : source.statements)
        byLine.emplace(st.line, &st);
    for (Diagnostic &d : errors) {
        // Errors without a source line, and those that already have a column, stay as they are.
        if (d.line <= 0 || d.column >= 0)
            continue;
        const auto found = byLine.find(d.line);
        if (found == byLine.end())
            continue;
        const FieldSpan span = offendingField(*found->second, d.message);
        d.column = span.begin;
        d.endColumn = span.end;
    }
}

} // namespace

CompiledModel compileModel(const ParsedSource &source)
{
    CompiledModel compiled = compiler_detail::Compiler(source).run();
    locateErrors(source, compiled.errors);
    return compiled;
}

} // namespace gpss
