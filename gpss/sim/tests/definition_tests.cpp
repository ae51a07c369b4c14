// Functions, variables and matrix elements: how deep they may nest, and what is said about names that
// are undefined or refused. Small models run in-process.
#include "check_support.hpp"
#include "model_run.hpp"

#include <cstdio>
#include <string>
#include <vector>

using namespace gpss_test;

namespace {

// Definitions Z1..Zn, each reading the next; Zn reads `last`. `form` holds the definition of one
// level with '#' where it reads the next level (`family` followed by its name).
std::string chain(int depth, const std::string &form, const std::string &family, const std::string &last)
{
    std::string text;
    for (int i = 1; i <= depth; ++i) {
        std::string next = i < depth ? family + "Z" + std::to_string(i + 1) : last;
        std::string level = form;
        for (std::size_t at = level.find('#'); at != std::string::npos; at = level.find('#', at))
            level.replace(at, 1, next);
        text += "Z" + std::to_string(i) + " " + level + "\n";
    }
    return text;
}

// MX$M(MX$M(...(1,1)...,1),1) with `depth` matrix elements.
std::string nestedElement(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "MX$M(";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += ",1)";
    return text;
}

struct ValueCase
{
    const char *name;
    std::string model;
    std::vector<const char *> records; // lines that must be in report.gps
};

void values()
{
    const std::string run = " GENERATE ,,,1\n SAVEVALUE A,V$Z1\n TERMINATE 1\n START 1\n";
    const std::vector<ValueCase> cases = {
        {"51 nested variables are evaluated",
         chain(51, "VARIABLE #+1", "V$", "1") + run,
         {"SAVEVALUE|A|0|52"}},
        {"51 nested boolean variables are evaluated",
         chain(51, "BVARIABLE #'E'1", "BV$", "1") +
             " GENERATE ,,,1\n SAVEVALUE A,BV$Z1\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|A|0|1"}},
        {"matrix indexes nested as deep as allowed",
         "M MATRIX ,2,2\n INITIAL MX$M(1,1),1\n GENERATE ,,,1\n SAVEVALUE B," + nestedElement(100) +
             "\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|B|0|1"}},
        {"functions nested exactly as deep as allowed are evaluated",
         chain(1000, "FUNCTION #,D1\n9,7", "FN$", "P1") +
             " GENERATE ,,,1\n SAVEVALUE A,FN$Z1\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|A|0|7"}},
        {"FUNCTION points in exponent form",
         "F FUNCTION P1,C2\n0,0/1E1,1.5E2\nG FUNCTION P1,C2\n0,0/.1e+2,25e-1\n GENERATE ,,,1\n ASSIGN 1,4\n"
         " SAVEVALUE A,FN$F\n SAVEVALUE B,FN$G\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|A|0|60", "SAVEVALUE|B|0|1"}},
        {"nested functions are evaluated",
         chain(200, "FUNCTION #,D1\n9,7", "FN$", "P1") +
             " GENERATE ,,,1\n SAVEVALUE A,FN$Z1\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|A|0|7"}},
        // An attribute in an operand is evaluated, also where an entity is named: X$HIGH is 7, so this
        // writes savevalue 7.
        {"SAVEVALUE X$HIGH writes the savevalue numbered by X$HIGH",
         " INITIAL X$HIGH,7\n GENERATE ,,,1\n SAVEVALUE X$HIGH,100\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|7|0|100", "SAVEVALUE|HIGH|0|7"}},
    };
    for (const ValueCase &c : cases) {
        const gpss::RunResult r = gpss::runModel(c.model, "v.gps");
        if (r.exitCode != gpss::kExitOk) {
            fail(c.name, "exit code " + std::to_string(r.exitCode) + "\n" + r.results);
            continue;
        }
        const std::vector<std::string> all = lines(r.results);
        for (const char *wanted : c.records) {
            if (std::find(all.begin(), all.end(), record(wanted)) == all.end())
                fail(c.name, std::string("missing record '") + wanted + "' in\n" + r.results);
        }
    }
}

void errors()
{
    const std::string readZ1 = " GENERATE ,,,1\n SAVEVALUE A,FN$Z1\n TERMINATE 1\n START 1\n";
    const std::string matrix = "M MATRIX ,2,2\n GENERATE ,,,1\n";
    const std::string undefinedInPoints =
        "FE FUNCTION P1,E3\n1,FN$NOPE/2,V$NOPE/3,MX$NOMAT(1,1)\n GENERATE 1\n TERMINATE 1\n START 1\n";
    const std::string undefinedInExpression = "EXPR VARIABLE FN$NOPE+V$NOPE*MX$NOMAT(1,1)\n GENERATE 1\n"
                                              " TERMINATE 1\n START 1\n";
    const std::string refusedName =
        "FV1 FVARIABLE 5/2\n GENERATE 1\n SAVEVALUE A,V$FV1\n SAVEVALUE B,V$FV1\n TERMINATE 1\n START 1\n";
    const std::vector<ErrorCase> cases = {
        // Nesting deeper than the evaluation allows stops the run at the block that asked for it.
        {"functions nested too deep", chain(2000, "FUNCTION #,D1\n9,7", "FN$", "P1") + readZ1, 2, 4002,
         "вычисление вложено глубже 1000 уровней", 1},
        {"functions nested one level deeper than allowed",
         chain(1001, "FUNCTION #,D1\n9,7", "FN$", "P1") + readZ1, 2, 2004,
         "вычисление вложено глубже 1000 уровней", 1},
        {"functions nested too deep through E points",
         chain(2000, "FUNCTION P1,E1\n1,#", "FN$", "5") + readZ1, 2, 4002,
         "вычисление вложено глубже 1000 уровней", 1},
        {"variables nested too deep",
         chain(2000, "VARIABLE #+1", "V$", "1") +
             " GENERATE ,,,1\n SAVEVALUE A,V$Z1\n TERMINATE 1\n START 1\n",
         2, 2002, "вычисление вложено глубже 1000 уровней", 1},
        {"boolean variables nested too deep",
         chain(2000, "BVARIABLE #", "BV$", "1") +
             " GENERATE ,,,1\n SAVEVALUE A,BV$Z1\n TERMINATE 1\n START 1\n",
         2, 2002, "вычисление вложено глубже 1000 уровней", 1},
        // Matrix indexes nest at most 100 deep; the depth is refused with the line, ran or not.
        {"matrix indexes nested too deep",
         matrix + " TERMINATE 1\n SAVEVALUE B," + nestedElement(101) + "\n START 1\n", 1, 4,
         "индексы элементов матрицы вложены глубже 100 уровней", 1},
        {"matrix indexes nested far too deep",
         matrix + " TERMINATE 1\n SAVEVALUE B," + nestedElement(5000) + "\n START 1\n", 1, 4,
         "индексы элементов матрицы вложены глубже 100 уровней", 1},
        // Every undefined name of a statement is reported, and nothing else about it.
        {"undefined function in E points", undefinedInPoints, 1, 1, "функция 'NOPE' не определена", 3},
        {"undefined variable in E points after another", undefinedInPoints, 1, 1,
         "переменная 'NOPE' не определена", 3},
        {"undefined matrix in E points after another", undefinedInPoints, 1, 1,
         "матрица 'NOMAT' не определена", 3},
        {"undefined function in an expression", undefinedInExpression, 1, 1, "функция 'NOPE' не определена",
         3},
        {"undefined matrix in an expression after another", undefinedInExpression, 1, 1,
         "матрица 'NOMAT' не определена", 3},
        {"undefined functions in GENERATE", " GENERATE FN$NOPE,FN$NADA\n TERMINATE 1\n START 1\n", 1, 1,
         "функция 'NADA' не определена", 2},
        {"undefined variables in TEST", " GENERATE 1\n TEST E V$NOPE,V$NADA\n TERMINATE 1\n START 1\n", 1, 2,
         "переменная 'NADA' не определена", 2},
        // A FUNCTION declaring more points than allowed is refused once: its points are no statements.
        {"FUNCTION of too many points",
         "F FUNCTION RN1,C10001\n0,0/1,1\n2,2\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "число точек функции должно быть от 1 до 10000", 1},
        {"an exponent without digits", "F FUNCTION RN1,C2\n0,0/1E,1\n GENERATE 1\n TERMINATE 1\n START 1\n",
         1, 2, "неверная точка функции '1E,1'", 1},
        // A name refused at its definition is not reported again at each use.
        {"a definition named like an attribute", refusedName, 1, 1,
         "читается как стандартный числовой атрибут", 1},
        {"SELECT MIN with a D operand", " GENERATE 1\n SELECT MIN 1,1,3,5,Q\n TERMINATE 1\n START 1\n", 1, 2,
         "SELECT MIN: операнд D не задаётся", 1},
        {"SELECT MAX with a D operand", " GENERATE 1\n SELECT MAX 1,1,3,5,Q\n TERMINATE 1\n START 1\n", 1, 2,
         "SELECT MAX: операнд D не задаётся", 1},
    };
    checkErrorCases(cases);
}

} // namespace

int main()
{
    values();
    errors();
    if (failures == 0)
        std::printf("all definition tests passed\n");
    return failures == 0 ? 0 : 1;
}
