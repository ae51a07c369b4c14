// The field each compile error points at: columns in characters of the line, [column, endColumn),
// -1 when the error is about no field (an editor then marks the whole line).
#include "check_support.hpp"
#include "model_compiler.hpp"
#include "source_text.hpp"

using gpss_test::fail;
using gpss_test::failures;

namespace {

// One model, the error it must give and the field that error must point at. Columns count from 0
// and the end is one past the field: in " GENERAT 5" the word starts after one space, so it is
// 1..8.
struct ColumnCase
{
    const char *name;
    std::string model;
    // Counted from 1; the case without START expects 0, as that error belongs to no line.
    int line;
    const char *message; // part of it, to pick the error
    int column;
    int endColumn;
};

// Compiles each model without running it, then checks the columns of the errors picked by line and
// message.
void errorColumns()
{
    // Columns follow from the text: in " TRANSFER BOTH,NEXT,NOWHERE" the last operand starts after
    // 20 characters and has 7, so 20..27. ЖДИ takes 3 columns although UTF-8 needs 6 bytes for it.
    const ColumnCase cases[] = {
        {"misspelt operation word", " GENERATE 1\n GENERAT 5\n TERMINATE 1\n START 1\n", 2, "GENERAT", 1, 8},
        {"misspelt after a label", "AB  GENERAT 5\n START 1\n", 1, "GENERAT", 4, 11},
        {"counted in characters, not bytes", "ЖДИ GENERAT 5\n START 1\n", 1, "GENERAT", 4, 11},
        {"undefined label: its operand alone",
         " GENERATE 1\n TRANSFER BOTH,NEXT,NOWHERE\nNEXT TERMINATE 1\n START 1\n", 2, "NOWHERE", 20, 27},
        {"a label refused", "1A GENERATE 1\n TERMINATE 1\n START 1\n", 1, "неверное имя метки", 0, 2},
        {"a label twice: the label", "A GENERATE 1\nA TERMINATE 1\n START 1\n", 2, "уже определена", 0, 1},
        {"a condition refused", " GENERATE 1\n LOGIC X SW\n TERMINATE 1\n START 1\n", 2, "'X'", 7, 8},
        {"a condition missing: the operation word", " GENERATE 1\n TEST\n TERMINATE 1\n START 1\n", 2,
         "не указано условие", 1, 5},
        {"a whole operand field", " GENERATE 1\n LINK CH1\n TERMINATE 1\n START 1\n", 2, "порядок", 6, 9},
        {"a bad function point", "F FUNCTION RN1,C2\n0,0/x,1\n GENERATE 1\n TERMINATE 1\n START 1\n", 2,
         "неверная точка", 0, 7},
        {"no line, no field", " GENERATE 1\n TERMINATE 1\n", 0, "нет оператора START", -1, -1},
    };
    for (const ColumnCase &c : cases) {
        const gpss::CompiledModel compiled =
            gpss::compileModel(gpss::parseStatements(gpss::splitLines(c.model)));
        bool found = false;
        for (const gpss::Diagnostic &d : compiled.errors) {
            // Other errors of the same model are passed over, so a case does not pin how many
            // there are.
            if (d.line != c.line || d.message.find(c.message) == std::string::npos)
                continue;
            // Set before the columns are compared, so wrong columns are not also reported as a
            // missing error. The loop goes on, and a second matching error must have the same
            // columns.
            found = true;
            if (d.column != c.column || d.endColumn != c.endColumn)
                fail(c.name, "columns " + std::to_string(d.column) + ".." + std::to_string(d.endColumn) +
                                 ", not " + std::to_string(c.column) + ".." + std::to_string(c.endColumn) +
                                 ": " + d.message);
        }
        if (!found)
            fail(c.name, "no error at line " + std::to_string(c.line) + " with '" + c.message + "'");
    }
}

} // namespace

int main()
{
    errorColumns();
    if (failures == 0)
        std::printf("all error column tests passed\n");
    // The exit status carries the result to whatever runs the test.
    return failures == 0 ? 0 : 1;
}
