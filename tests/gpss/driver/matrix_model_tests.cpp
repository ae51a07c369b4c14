// Matrices, QTABLE, FVARIABLE, BVARIABLE and FUNCTION types E and M: small models with figures worked
// by hand, the refusals with their lines, and the shipped job shop example.
#include "groups.h"

#include "error_cases.h"
#include "figures.h"
#include "model_run.h"
#include "report_text.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace field;

namespace {

// The elements of a matrix as report.gps lists them: "row,col=value", row by row.
std::vector<std::string> matrixCells(const ResultsFile &results, const std::string &matrix, int report)
{
    // MCELL records carry the matrix name in field 1, then row, column and value. The record order
    // is kept, so a comparison with the result also checks the order of the elements.
    std::vector<std::string> cells;
    for (const ResultRecord *r : results.all("MCELL", report)) {
        if (r->text(1) == matrix)
            cells.push_back(r->text(2) + "," + r->text(3) + "=" + r->text(4));
    }
    return cells;
}

// Puts a space between items and none before the first; an empty list gives an empty string, which
// shows as [] in the failure message of checkCells.
std::string joined(const std::vector<std::string> &items)
{
    std::string text;
    for (const std::string &item : items)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

void checkCells(Checker &c, const ResultsFile &results, const std::string &matrix, int report,
                const std::vector<std::string> &expected)
{
    // The whole list is compared at once, so a missing, extra or misplaced element fails as well
    // as a wrong value. Expected lists leave out elements that are zero, since the results do not
    // list them.
    const std::vector<std::string> got = matrixCells(results, matrix, report);
    c.check(got == expected, "report " + std::to_string(report) + ", matrix " + matrix + ": expected [" +
                                 joined(expected) + "], got [" + joined(got) + "]");
}

void checkSavevalue(Checker &c, const ResultsFile &results, const std::string &name, double expected,
                    const std::string &what)
{
    const ResultRecord *r = results.find("SAVEVALUE", name);
    // The value is read only when the record was found, so a missing savevalue counts as one
    // failed check and the test goes on.
    if (c.check(r != nullptr, what + ": savevalue " + name + " present"))
        c.equal(r->num(SvValue), expected, what);
}

// One expression with the value it must leave in a savevalue. The same expression can have
// different values by statement: 10/4+10/4 is 2.5+2.5 = 5 as an FVARIABLE but 2+2 = 4 as a
// VARIABLE. With P1 at 5, FN$HALF is 0.5, so FN$HALF*10 is 5 in the first and 0 in the second.
struct ValueCase
{
    // Pasted unchanged into the model as the operand of the definition, and used again as the
    // label of the check.
    const char *expression;
    // The value after any truncation: -7/2 is -3.5 in real arithmetic and is expected as -3, not
    // -4.
    double expected;
};

// One model that evaluates every case into savevalue R<i>, after `setup` blocks have set the scene
// (and `teardown` blocks give back what it took: an owner may not leave the model).
// `sna` is the family that reads the definition: V or BV.
ModelRun runValueCases(const Options &options, Checker &c, const char *file, const char *definition,
                       const char *sna, const std::string &head, const std::string &setup,
                       const std::vector<ValueCase> &cases, const std::string &teardown = {})
{
    // The head comes first because it holds the definitions the expressions refer to, such as
    // functions, storages and starting savevalues.
    std::string model = head;
    // Case 0 of the FVARIABLE run becomes the line "E0 FVARIABLE 7/2*2". The index makes the name,
    // so two cases with the same expression would still be kept apart.
    for (std::size_t i = 0; i < cases.size(); ++i)
        model += "E" + std::to_string(i) + " " + definition + " " + cases[i].expression + "\n";
    // A single transaction runs through the setup, all the savevalues and the teardown, so every
    // case is evaluated in the same state of the model.
    model += " GENERATE ,,,1\n" + setup;
    // Each evaluation gets its own savevalue, for example " SAVEVALUE R0,V$E0", so a wrong figure
    // can be traced to one expression.
    for (std::size_t i = 0; i < cases.size(); ++i)
        model += " SAVEVALUE R" + std::to_string(i) + "," + sna + "$E" + std::to_string(i) + "\n";
    // The teardown has to stand before TERMINATE: in the BVARIABLE run the transaction still owns
    // MACH there and must release it before it leaves. It comes after the savevalues, because
    // FU$MACH must read 1 while they are taken.
    model += teardown + " TERMINATE 1\n START 1\n";
    c.setContext(file);
    ModelRun run = runModelText(options, file, model, c);
    c.equal(run.simulatorExit, 0, "the model runs");
    // The index links the savevalue back to its case, so the order of the list and the numbering
    // of the model lines have to stay the same.
    for (std::size_t i = 0; i < cases.size(); ++i)
        checkSavevalue(c, run.results, "R" + std::to_string(i), cases[i].expected, cases[i].expression);
    return run;
}

} // namespace

// Each model is a run of its own with its own context name, so the blocks can be reordered or
// removed without touching the others. The checker is shared, and the returned count covers
// whatever it has gathered so far.
int matrixModelTests(const Options &options, Checker &c)
{
    {
        // MSAVEVALUE sets, adds and subtracts; INITIAL gives starting elements; MX reads elements in
        // operands and expressions, with rows and columns given by parameters, savevalues and elements.
        c.setContext("msavevalue.gps");
        // With P1 = 2, X$C = 2 and M(3,1) = 2, the elements move as follows: M(2,2) is set to 7
        // and raised to 10, M(1,1) falls from 5 to 4, M(P1,3) = M(2,3) takes the 10 from M(2,2),
        // and M(3,4) goes from -2 to 0. The savevalues are taken after these changes, so they see
        // the new elements. RELEASE 2 names the facility by number, which matches only if SEIZE
        // MX$M(3,1) took facility 2.
        const ModelRun run = runModelText(options, "msavevalue.gps",
                                          "M        MATRIX    ,3,4\n"
                                          "         INITIAL   MX$M(1,1),5/MX$M(3,4),-2/MX$M(3,1),2/X$C,2\n"
                                          "SUMV     VARIABLE  MX$M(1,1)+MX$M(P1,X$C)*10\n"
                                          "         GENERATE  ,,,1\n"
                                          "         ASSIGN    1,2\n"
                                          "         MSAVEVALUE M,2,2,7\n"
                                          "         MSAVEVALUE M+,2,2,3\n"
                                          "         MSAVEVALUE M-,1,1,1\n"
                                          "         MSAVEVALUE M,P1,3,MX$M(2,2)\n"
                                          "         MSAVEVALUE M,3,4,0\n"
                                          "         SAVEVALUE S,V$SUMV\n"
                                          "         SAVEVALUE NEST,MX$M(MX$M(3,1),X$C)\n"
                                          "         SEIZE     MX$M(3,1)\n"
                                          "         RELEASE   2\n"
                                          "         TERMINATE 1\n"
                                          "         START     1\n",
                                          c);
        c.equal(run.simulatorExit, 0, "the model runs");
        // Element (3,4) started at -2 and was set to 0, so it must be gone from the list; (3,1)
        // was never changed and keeps its INITIAL value.
        checkCells(c, run.results, "M", 1, {"1,1=4", "2,2=10", "2,3=10", "3,1=2"});
        const ResultRecord *head = run.results.find("MATRIX", "M");
        // Guards the two reads below: without the record there is nothing to take the size from.
        if (c.check(head != nullptr, "MATRIX record")) {
            c.equal(head->num(2), 3, "rows");
            c.equal(head->num(3), 4, "columns");
        }
        // SUMV reads M(1,1) = 4 and M(P1,X$C) = M(2,2) = 10, which makes 104. A value of 105 would
        // mean that the subtraction from M(1,1) was not seen.
        checkSavevalue(c, run.results, "S", 4 + 10 * 10, "V$SUMV = M(1,1) + M(2,2) * 10");
        // The inner element M(3,1) = 2 serves as the row and X$C = 2 as the column, so the nested
        // lookup ends at M(2,2).
        checkSavevalue(c, run.results, "NEST", 10, "MX$M(MX$M(3,1),X$C) = M(2,2)");
        checkFigures(c, run.results, 1, {{"FACILITY", "2", FacEntries, 1}}); // SEIZE MX$M(3,1) is SEIZE 2
        // The report program shows the matrix with its size and the elements that are not zero.
        const std::vector<std::string> lines = reportLines(run.report);
        // Only the presence of a line with these words is asked for, so the spacing of the report
        // can change without breaking the check.
        c.check(!lineWithWords(lines, {"MATRIX", "ROWS", "COLUMNS", "ROW", "COLUMN", "VALUE"}).empty(),
                ".rpt has the matrix heading");
        c.check(!lineWithWords(lines, {"M", "3", "4"}).empty(), ".rpt gives the size of M");
        // Two of the four elements are looked up, (2,3) = 10 and (1,1) = 4, each as a line with
        // row, column and value.
        c.check(!lineWithWords(lines, {"2", "3", "10"}).empty() &&
                    !lineWithWords(lines, {"1", "1", "4"}).empty(),
                ".rpt lists the elements");
    }
    {
        // A matrix numbered through EQU is reached as MXn and by a computed number in MSAVEVALUE.
        c.setContext("matrix_number.gps");
        // EQU makes M number 3, so MX3, MX$M and a P1 of 3 all name one matrix. The block copies
        // M(1,2) = 4 into M(2,2), and the savevalue reads it back through the number.
        const ModelRun run = runModelText(options, "matrix_number.gps",
                                          "M        EQU       3\n"
                                          "M        MATRIX    ,2,2\n"
                                          "         INITIAL   MX3(1,2),4\n"
                                          "         GENERATE  ,,,1\n"
                                          "         ASSIGN    1,3\n"
                                          "         MSAVEVALUE P1,2,2,MX$M(1,2)\n"
                                          "         SAVEVALUE A,MX3(2,2)\n"
                                          "         TERMINATE 1\n"
                                          "         START     1\n",
                                          c);
        c.equal(run.simulatorExit, 0, "the model runs");
        // Both elements appear under the name M, although one was set through MX3 and the other
        // through P1.
        checkCells(c, run.results, "M", 1, {"1,2=4", "2,2=4"});
        checkSavevalue(c, run.results, "A", 4, "MX3(2,2) is MX$M(2,2)");
    }
    {
        // RESET keeps the elements; INITIAL after a START sets an element at once and CLEAR goes back to
        // the INITIAL values (the others to 0).
        c.setContext("matrix_reset_clear.gps");
        // Each transaction adds 1 to both M(1,1) and M(1,2), so every START adds its count to
        // them. The order of the control statements matters: RESET stands between two runs that
        // continue the same totals, and the second INITIAL must come before CLEAR, because CLEAR
        // is expected to bring back its 50 as well.
        const ModelRun run = runModelText(options, "matrix_reset_clear.gps",
                                          "M        MATRIX    ,1,3\n"
                                          "         INITIAL   MX$M(1,1),100\n"
                                          "         GENERATE  10\n"
                                          "         MSAVEVALUE M+,1,1,1\n"
                                          "         MSAVEVALUE M+,1,2,1\n"
                                          "         TERMINATE 1\n"
                                          "         START     2\n"
                                          "         RESET\n"
                                          "         START     2\n"
                                          "         INITIAL   MX$M(1,2),50\n"
                                          "         START     1\n"
                                          "         CLEAR\n"
                                          "         START     1\n",
                                          c);
        c.equal(run.simulatorExit, 0, "the model runs");
        // One report per START: RESET, INITIAL and CLEAR add none. The report numbers below depend
        // on this.
        c.equal(run.results.reportCount(), 4, "four reports");
        // Two transactions: 100+2 = 102 in the first element and 0+2 = 2 in the second.
        checkCells(c, run.results, "M", 1, {"1,1=102", "1,2=2"});
        // Two more after RESET: 104 and 4. If RESET cleared the matrix, these would be 2 and 2.
        checkCells(c, run.results, "M", 2, {"1,1=104", "1,2=4"});
        // INITIAL replaces the 4 by 50 without touching the 104, and one transaction then gives
        // 105 and 51.
        checkCells(c, run.results, "M", 3, {"1,1=105", "1,2=51"});
        // CLEAR goes back to 100 and 50, and one transaction gives 101 and 51. The second figure
        // equals that of report 3, so it is the first one that shows the clearing.
        checkCells(c, run.results, "M", 4, {"1,1=101", "1,2=51"});
    }
    {
        // QTABLE: waits 0, 2, 4, 6, 8 (arrivals every 4, service 6); QUEUE with units counts each unit.
        c.setContext("qtable.gps");
        // Arrivals at 4, 8, 12, 16 and 20 start service at 4, 10, 16, 22 and 28, which gives the
        // waits named above. The BULK transaction stays in its queue for 7 and leaves through a
        // TERMINATE without a count, so only the five LINE transactions bring the run to its end,
        // at 28+6 = 34.
        const ModelRun run = runModelText(options, "qtable.gps",
                                          "WAITS    QTABLE    LINE,0,5,3\n"
                                          "UNITS    QTABLE    BULK,0,5,3\n"
                                          "         GENERATE  4,,,5\n"
                                          "         QUEUE     LINE\n"
                                          "         SEIZE     MACH\n"
                                          "         DEPART    LINE\n"
                                          "         ADVANCE   6\n"
                                          "         RELEASE   MACH\n"
                                          "         TERMINATE 1\n"
                                          "         GENERATE  ,,,1\n"
                                          "         QUEUE     BULK,3\n"
                                          "         ADVANCE   7\n"
                                          "         DEPART    BULK,3\n"
                                          "         TERMINATE\n"
                                          "         START     5\n",
                                          c);
        c.equal(run.simulatorExit, 0, "the model runs");
        // The waits sum to 20, so the mean is 20/5 = 4. Their squared deviations are 16+4+0+4+16 =
        // 40, and the deviation is sqrt(40/4) = 3.162278, with one less than the number of entries
        // as divisor. UNITS gets three entries of 7 from one DEPART of 3 units.
        checkFigures(c, run.results, 1,
                     {{"TABLE", "WAITS", TMean, 4},
                      {"TABLE", "WAITS", TStdDev, 3.162278},
                      {"TABLE", "WAITS", TEntries, 5},
                      {"QUEUE", "LINE", QAveTime, 4},
                      {"TABLE", "UNITS", TMean, 7},
                      {"TABLE", "UNITS", TEntries, 3}});
        // Only the frequencies are collected, in record order; the name test leaves out the ranges
        // of UNITS.
        std::vector<double> frequencies;
        for (const ResultRecord *r : run.results.all("RANGE"))
            if (r->text(1) == "WAITS")
                frequencies.push_back(r->num(4));
        // The first range ends at 0 and the second at 5, and the last takes what lies above. A
        // wait equal to a limit belongs to the range that ends there, which is why 0 is counted
        // alone.
        c.check(frequencies == std::vector<double>{1, 2, 2}, "WAITS ranges: 0 | 2, 4 | 6, 8");
    }
    // FVARIABLE: real arithmetic, truncated toward zero at the end; functions keep their fractions.
    runValueCases(options, c, "fvariable.gps", "FVARIABLE", "V", "HALF     FUNCTION  P1,C2\n0,0/10,1\n",
                  " ASSIGN 1,5\n",
                  {{"7/2*2", 7},
                   {"-7/2", -3},
                   {"10/4+10/4", 5},
                   {"FN$HALF*10", 5},
                   {"7@3", 1},
                   {"-7@3", -1},
                   {"20*1000000000*1000000000/1000000000", 20000000000.0},
                   {"(1+2)*3", 9}});
    // The same expressions in integer arithmetic, to show the difference.
    runValueCases(options, c, "variable.gps", "VARIABLE", "V", "HALF     FUNCTION  P1,C2\n0,0/10,1\n",
                  " ASSIGN 1,5\n", {{"7/2*2", 6}, {"10/4+10/4", 4}, {"FN$HALF*10", 0}});
    // BVARIABLE: relations, connectives and their precedence (relations, then NOT, AND, OR), and the
    // logical attributes of facilities, storages and switches. MACH is busy, IDLE free, BAY half full,
    // FULL full, switch 1 set, switch 2 never set.
    runValueCases(options, c, "bvariable.gps", "BVARIABLE", "BV",
                  "BAY      STORAGE   2\nFULL     STORAGE   1\n         INITIAL   X$A,3/LS1\n"
                  "M        MATRIX    ,1,1\n         INITIAL   MX$M(1,1),5\n",
                  " SEIZE MACH\n ENTER BAY\n ENTER FULL\n",
                  {{"X$A'G'2", 1},
                   {"X$A'G'3", 0},
                   {"X$A'GE'3", 1},
                   {"X$A'L'4", 1},
                   {"X$A'LE'2", 0},
                   {"X$A'E'3", 1},
                   {"X$A'NE'3", 0},
                   {"0*0", 0},
                   {"0*1", 0},
                   {"1'AND'0", 0},
                   {"1*1", 1},
                   {"0+0", 0},
                   {"0+1", 1},
                   {"1'OR'0", 1},
                   {"1+1", 1},
                   {"1+0*0", 1},
                   {"0*0+1", 1},
                   {"(1+0)*0", 0},
                   {"X$A'G'2*X$A'L'5", 1},
                   {"X$A'E'4+X$A'E'3*1", 1},
                   {"'NOT'0*1", 1},
                   {"'NOT'X$A'E'3", 0},
                   {"X$A", 1},
                   {"X$NONE", 0},
                   {"FU$MACH", 1},
                   {"FNU$MACH", 0},
                   {"U$IDLE", 0},
                   {"NU$IDLE", 1},
                   {"SE$BAY", 0},
                   {"SNE$BAY", 1},
                   {"SF$FULL", 1},
                   {"SNF$FULL", 0},
                   {"SNF$BAY", 1},
                   {"LS1", 1},
                   {"LR1", 0},
                   {"LR2", 1},
                   {"MX$M(1,1)'E'5", 1},
                   {"-X$A'L'0", 1}},
                  " RELEASE MACH\n");
    {
        // FUNCTION E (discrete) and M (continuous) with attributes as y, read when the function is:
        // points (2, X$LOW=10), (4, X$HIGH=15), (6, 100 or MX$M(1,1)=50); below the first point the first
        // y, above the last the last; M interpolates and FN truncates (12.5 -> 12, 32.5 -> 32).
        struct FunctionCase
        {
            // Becomes P1, the argument of both functions.
            int argument;
            // Expected results of EF and MF for that argument, after truncation.
            double e, m;
        };
        // The arguments cover a point below the first, the first point itself, places between
        // points, a middle point and one past the last. For 3, E takes the y of the next point up,
        // 15, while M goes halfway from 10 to 15. For 5, M goes halfway from 15 to 50, and E takes
        // 100.
        const std::vector<FunctionCase> cases = {{1, 10, 10}, {2, 10, 10},  {3, 15, 12},
                                                 {4, 15, 15}, {5, 100, 32}, {7, 100, 50}};
        // EF and MF differ in their last y: a constant 100 against the element M(1,1). The INITIAL
        // line stands after the functions that read its values, which works because the y
        // attributes are not read at definition.
        std::string model = "EF FUNCTION P1,E3\n2,X$LOW/4,X$HIGH/6,100\n"
                            "MF FUNCTION P1,M3\n2,X$LOW/4,X$HIGH/6,MX$M(1,1)\n"
                            "M MATRIX ,1,1\n INITIAL MX$M(1,1),50/X$LOW,10/X$HIGH,15\n GENERATE ,,,1\n";
        // One transaction walks through all arguments, setting P1 anew before each pair of
        // savevalues, so the ASSIGN must stay ahead of both.
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string n = std::to_string(i);
            model += " ASSIGN 1," + std::to_string(cases[i].argument) + "\n SAVEVALUE E" + n +
                     ",FN$EF\n SAVEVALUE M" + n + ",FN$MF\n";
        }
        // Must follow the loop's blocks: raising X$HIGH to 40 earlier would change the expected
        // values above. The argument 3 gave 15 from EF before, so 40 now shows that the y was read
        // again.
        model += " SAVEVALUE HIGH,40\n ASSIGN 1,3\n SAVEVALUE LATER,FN$EF\n TERMINATE 1\n START 1\n";
        c.setContext("function_em.gps");
        const ModelRun run = runModelText(options, "function_em.gps", model, c);
        c.equal(run.simulatorExit, 0, "the model runs");
        // The loop index matches the savevalue names built above, and the argument goes into the
        // message, since the index alone would not say where the function failed.
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string at = "at " + std::to_string(cases[i].argument);
            checkSavevalue(c, run.results, "E" + std::to_string(i), cases[i].e, "E " + at);
            checkSavevalue(c, run.results, "M" + std::to_string(i), cases[i].m, "M " + at);
        }
        // A stored copy of the y values would leave 15 here.
        checkSavevalue(c, run.results, "LATER", 40, "E reads X$HIGH when evaluated");
    }
    return c.failures();
}

// Each case is a small faulty model, kept to the few statements needed to reach its error. The
// expected messages are in Russian and must follow the wording of the programs; some are only the
// part of the message that matters, as in the two cases for a wrongly written element.
int matrixErrorTests(const Options &options, Checker &c)
{
    const std::vector<ModelErrorCase> cases = {
        {"matrix_kind.gps", "M MATRIX H,2,2\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "элементы матрицы — целые числа"},
        {"matrix_rows.gps", " GENERATE 1\nM MATRIX ,0,2\n TERMINATE 1\n START 1\n", 1, 2,
         "число строк и столбцов матрицы должно быть больше нуля"},
        {"matrix_size.gps", "M MATRIX ,2000,2000\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "не больше 1000000 элементов"},
        {"matrix_operands.gps", "M MATRIX 2,2\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "ожидалось 'ИМЯ MATRIX ,строк,столбцов'"},
        {"element_without_index.gps",
         "M MATRIX ,2,2\n GENERATE 1\n SAVEVALUE A,MX$M\n TERMINATE 1\n START 1\n", 1, 3,
         "элемент матрицы пишется MX$ИМЯ(строка,столбец)"},
        {"element_one_index.gps",
         "M MATRIX ,2,2\n GENERATE 1\n SAVEVALUE A,MX$M(1)\n TERMINATE 1\n START 1\n", 1, 3,
         "элемент матрицы пишется"},
        {"undefined_matrix.gps", " GENERATE 1\n SAVEVALUE A,MX$NONE(1,1)\n TERMINATE 1\n START 1\n", 1, 2,
         "матрица 'NONE' не определена"},
        {"undefined_matrix_in_block.gps", " GENERATE 1\n MSAVEVALUE NONE,1,1,1\n TERMINATE 1\n START 1\n", 1,
         2, "матрица 'NONE' не определена"},
        {"element_in_variable.gps", "V1X VARIABLE MX$NONE(1,1)+1\n GENERATE 1\n TERMINATE 1\n START 1\n", 1,
         1, "матрица 'NONE' не определена"},
        {"initial_outside.gps", "M MATRIX ,2,2\n INITIAL MX$M(3,1),5\n GENERATE 1\n TERMINATE 1\n START 1\n",
         1, 2, "элемента (3,1) нет в матрице 'M'"},
        {"msavevalue_no_value.gps", "M MATRIX ,2,2\n GENERATE 1\n MSAVEVALUE M,1,1\n TERMINATE 1\n START 1\n",
         1, 3, "не указано значение (операнд D)"},
        {"qtable_indirect.gps", "T QTABLE P1,0,1,2\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "очередь задаётся именем или номером"},
        {"qtable_operands.gps", "T QTABLE LINE,0,1\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "ожидалось 'ИМЯ QTABLE"},
        {"tabulate_qtable.gps", "T QTABLE LINE,0,1,2\n GENERATE 1\n TABULATE T\n TERMINATE 1\n START 1\n", 1,
         3, "заполняется блоком DEPART"},
        {"bvariable_arithmetic.gps", "B BVARIABLE X$A/2\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "нет арифметики"},
        {"bvariable_minus.gps", "B BVARIABLE X$A-2\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "нет арифметики"},
        {"bvariable_operator.gps", "B BVARIABLE X$A'GT'2\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "неизвестная операция 'GT'"},
        {"bvariable_unclosed.gps", "B BVARIABLE X$A'G\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "неизвестная операция"},
        {"bvariable_self.gps", " GENERATE 1\nB BVARIABLE BV$B*1\n TERMINATE 1\n START 1\n", 1, 2,
         "BV$B вычисляется через само себя"},
        {"bvariable_loop.gps",
         "B BVARIABLE V$W'G'0\nW VARIABLE BV$B+1\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1, "по кругу"},
        {"undefined_bvariable.gps", " GENERATE 1\n TEST E BV$NONE,1\n TERMINATE 1\n START 1\n", 1, 2,
         "булева переменная 'NONE' не определена"},
        {"fvariable_empty.gps", "F FVARIABLE\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "FVARIABLE: не задано выражение"},
        {"function_m_one_point.gps", "F FUNCTION P1,M1\n1,X$A\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "нужны хотя бы две точки"},
        {"function_e_unknown_name.gps",
         "F FUNCTION P1,E2\n1,X$A/2,NOSUCH\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "имя 'NOSUCH' не определено"},
        {"function_m_loop.gps", "F FUNCTION P1,M2\n1,X$A/2,FN$F\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "FN$F вычисляется через само себя"},
        // Run errors stop the run at the block's line.
        {"msavevalue_outside.gps",
         "M MATRIX ,2,2\n GENERATE 1\n MSAVEVALUE M,3,1,5\n TERMINATE 1\n START 1\n", 2, 3,
         "элемента (3,1) нет в матрице 'M' (2 x 2)"},
        {"element_outside.gps",
         "M MATRIX ,2,2\n GENERATE 1\n ASSIGN 1,2\n SAVEVALUE A,MX$M(1,P1)\n SAVEVALUE B,MX$M(P1,P2)\n "
         "TERMINATE 1\n"
         " START 1\n",
         2, 5, "элемента (2,0) нет в матрице 'M'"},
        {"tabulate_computed_qtable.gps",
         "T EQU 4\nT QTABLE LINE,0,1,2\n GENERATE ,,,1\n ASSIGN 1,4\n TABULATE P1\n TERMINATE 1\n START 1\n",
         2, 5, "задана оператором QTABLE"},
        {"computed_matrix_undefined.gps",
         "M MATRIX ,2,2\n GENERATE ,,,1\n ASSIGN 1,5\n MSAVEVALUE P1,2,2,1\n TERMINATE 1\n START 1\n", 2, 4,
         "матрица 5 не определена"},
        {"msavevalue_overflow.gps",
         "M MATRIX ,1,1\nHUGE VARIABLE 2147483647*2147483647*2\n GENERATE 1\n MSAVEVALUE M+,1,1,V$HUGE\n "
         "TERMINATE 1\n"
         " START 2\n",
         2, 4, "MSAVEVALUE: переполнение"},
        {"fvariable_zero.gps", "F FVARIABLE 10/X$Z\n GENERATE 1\n SAVEVALUE A,V$F\n TERMINATE 1\n START 1\n",
         2, 3, "деление на ноль в переменной 'F'"},
        {"fvariable_overflow.gps",
         "F FVARIABLE 2147483647*2147483647*2147483647\n GENERATE 1\n SAVEVALUE A,V$F\n TERMINATE 1\n START "
         "1\n",
         2, 3, "переполнение при вычислении переменной 'F'"},
        // Integer variables: a stack of their own per evaluation, errors at the block that asked.
        {"variable_zero.gps",
         "V VARIABLE 10+X$A/X$Z\n GENERATE 1\n SAVEVALUE A,V$V\n TERMINATE 1\n START 1\n", 2, 3,
         "деление на ноль в переменной 'V'"},
        {"variable_overflow.gps",
         "V VARIABLE 1+2147483647*2147483647*4\n GENERATE 1\n SAVEVALUE A,V$V\n TERMINATE 1\n START 1\n", 2,
         3, "переполнение при вычислении переменной 'V'"},
        {"variable_negated_minimum.gps",
         "LOW VARIABLE 0-1073741824*1073741824*4-1073741824*1073741824*4\nNEG VARIABLE -V$LOW\n GENERATE 1\n "
         "SAVEVALUE "
         "A,V$LOW\n SAVEVALUE B,V$NEG\n TERMINATE 1\n START 1\n",
         2, 5, "переполнение при вычислении переменной 'NEG'"},
    };
    checkModelErrors(options, c, cases);
    return c.failures();
}

// Runs the example file itself rather than a text built here, so a change to the shipped model has
// to be matched by the figures below.
int matrixExampleTests(const Options &options, Checker &c)
{
    // The shipped job shop: routes and times in matrices, a door opened by a boolean variable.
    // Every figure below is worked by hand in the model's comment.
    c.setContext("job_shop_matrix.gps");
    // The example is copied in and run under the same name from here, which keeps the run out of
    // the examples directory. A failed copy throws and ends the group through the handler in main.
    Sandbox box;
    std::filesystem::copy_file(options.examples / "job_shop_matrix.gps", box.path("job_shop_matrix.gps"));
    const ModelRun run = runModelIn(box, options, "job_shop_matrix.gps", c);
    c.equal(run.simulatorExit, 0, "the example runs");
    // Asked separately from the exit code, so an error recorded in the results fails the test as
    // well.
    c.check(run.results.errors().empty(), "no ERROR records");
    // The figures can be checked against each other. Facility 1 is busy 6*3 = 18 of 36, a
    // utilization of 0.5, and facility 2 is busy 26 of 36 and still owned by job 6 at the end. The
    // queue holds 1.5 on average, so its total is 1.5*36 = 54. The 5 tabulated times sum to 5*9.4
    // = 47, and with the 2 jobs still in the shop they agree with the 7 entries.
    checkFigures(c, run.results, 1,
                 {{"CLOCK", "", EndTime, 36},
                  {"FACILITY", "1", FacEntries, 6},
                  {"FACILITY", "1", FacUtil, 0.5},
                  {"FACILITY", "1", FacAveTime, 3},
                  {"FACILITY", "2", FacEntries, 6},
                  {"FACILITY", "2", FacUtil, 26.0 / 36},
                  {"FACILITY", "2", FacOwner, 6},
                  {"QUEUE", "SHOP", QMax, 3},
                  {"QUEUE", "SHOP", QCont, 2},
                  {"QUEUE", "SHOP", QEntries, 7},
                  {"QUEUE", "SHOP", QAveCont, 1.5},
                  {"TABLE", "SHOPT", TMean, 9.4},
                  {"TABLE", "SHOPT", TEntries, 5}});
    // All four elements are above zero, so the list is complete and none has been left out for
    // being 0.
    checkCells(c, run.results, "DONE", 1, {"1,1=3", "1,2=2", "2,1=3", "2,2=3"});
    checkCells(c, run.results, "ROUTE", 1, {"1,1=1", "1,2=2", "2,1=2", "2,2=1"});
    // Job 7 waits at the door (the TEST block, location 5) while both machines are busy.
    const ResultRecord *door = run.results.find("BLOCK", "5");
    // The block is found by its location, so a block inserted ahead of the TEST in the model would
    // move it and this number with it.
    if (c.check(door != nullptr, "block 5 present"))
        c.equal(door->num(BlockRetry), 1, "one job waits at the door");
    // For facility 1 the utilization identity reads 0.5*36 = 6*3. Facility 2 is outside that
    // identity because it is still owned at the end; its figures are covered by the list above.
    checkIdentities(c, run.results, 1);
    return c.failures();
}
