// Engine tests: small models run in-process; the report.gps records they produce are checked.
#include "check_support.hpp"
#include "cp1251_table.hpp"
#include "model_compiler.hpp"
#include "model_run.hpp"
#include "ordered_chain.hpp"
#include "transaction.hpp"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace gpss_test;

namespace {

// Splits a report line at its tabs and keeps empty fields, so positions stay fixed: "BLOCK", "2",
// "", "TERMINATE" come back as four strings with the label empty. stochasticModel() reads figures
// by these indexes.
std::vector<std::string> fields(const std::string &line)
{
    // Holds at least one element on return, even for an empty line, so a caller may read f[0]
    // without checking the size.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // The last field has no tab after it, so it takes the rest of the line; the others stop
        // just before their tab. After a trailing tab, start equals the line's length, which
        // substr still accepts, and the last field is empty.
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

// Compares whole lines, not substrings: looking for a savevalue of 8 must not succeed because a
// line ending in 85 begins the same way.
bool contains(const std::vector<std::string> &all, const std::string &wanted)
{
    for (const std::string &line : all) {
        if (line == wanted)
            return true;
    }
    return false;
}

// One model that has to run to a normal end, with the report lines it must produce. Lines not
// listed are not checked, so a case names just the figures it is about.
struct ModelCase
{
    const char *name;
    const char *model;
    // Written with '|' between fields for legibility; record() brings them to the form of the
    // report before they are compared. Two bars in a row stand for an empty field, such as a block
    // without a label.
    std::vector<const char *> records; // lines that must be in report.gps
};

// Exact figures of deterministic models.
void deterministicModels()
{
    // The expected figures can be worked out by hand. In the queue case arrivals at 10, 20, 30 and
    // 40 meet a service of 15, so they wait 0, 5, 10 and 15: 30 in all, 30/70 = 0.428571 on
    // average, 30/4 = 7.5 per entry and 30/3 = 10 without the zero entry. In the table case the
    // values 1 to 5 have mean 3 and deviation sqrt(10/4) = 1.581139, with n-1 as divisor.
    // Expressions work in whole numbers: (7+5)*3/4-10@3 is 9-1 = 8, and -2*3+14/4 is -6+3 = -3.
    const std::vector<ModelCase> cases = {
        {"facility, one server",
         "      GENERATE 10\n      SEIZE CLERK\n      ADVANCE 5\n      RELEASE CLERK\n      TERMINATE 1\n"
         "      START 100\n",
         {"CLOCK|0|1005|5|1|0|999999", "BLOCK|2||SEIZE|100|0|0",
          "FACILITY|CLERK|100|0.497512|5.000000|1||0|0|0|0"}},
        {"queue figures and ENTRIES(0)",
         " GENERATE 10,,,4\n QUEUE LINE\n SEIZE F\n DEPART LINE\n ADVANCE 15\n RELEASE F\n TERMINATE 1\n "
         "START 4\n",
         {"CLOCK|0|70|7|1|0|1000000", "QUEUE|LINE|1|0|4|1|0.428571|7.500000|10.000000|0",
          "FACILITY|F|4|0.857143|15.000000|1||0|0|0|0"}},
        {"refused transaction waits in GENERATE, next one comes later",
         " GENERATE 1\n SEIZE F\n ADVANCE 3\n RELEASE F\n TERMINATE 1\n START 3\n",
         {"CLOCK|0|10|5|1|0|999999", "BLOCK|1||GENERATE|4|1|0", "BLOCK|2||SEIZE|3|0|0",
          "FACILITY|F|3|0.900000|3.000000|1||0|0|0|0", "CEC|4|0|8|4|1|2|"}},
        {"TEST without C waits for the clock",
         " GENERATE 1,,,10\n ADVANCE\n TEST GE C1,5\n TERMINATE 1\n START 10\n",
         {"CLOCK|0|10|4|0|0|1000000", "BLOCK|3||TEST|10|0|0"}},
        {"storage with several units per entry",
         "DOCK STORAGE 3\n GENERATE 1,,,4\n ENTER DOCK,2\n ADVANCE 10\n LEAVE DOCK,2\n TERMINATE 1\n START "
         "4\n",
         {"CLOCK|0|41|5|0|1|1000000", "STORAGE|DOCK|3|3|0|2|8|1|1.951220|0.650407|0|0"}},
        {"variables: precedence, remainder, truncation",
         "V1X VARIABLE (7+5)*3/4-10@3\nV2X VARIABLE -2*3+14/4\n GENERATE ,,,1\n SAVEVALUE A,V$V1X\n"
         " SAVEVALUE B,V$V2X\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|A|0|8", "SAVEVALUE|B|0|-3"}},
        {"functions: continuous, discrete and list over a parameter",
         "CF FUNCTION P1,C2\n0,0/10,100\nDF FUNCTION P1,D3\n2,5/4,7/9,11\nLF FUNCTION P1,L3\n1,40/2,50/3,60\n"
         " GENERATE ,,,1\n ASSIGN 1,3\n SAVEVALUE C,FN$CF\n SAVEVALUE D,FN$DF\n SAVEVALUE L,FN$LF\n "
         "TERMINATE 1\n"
         " START 1\n",
         {"SAVEVALUE|C|0|30", "SAVEVALUE|D|0|7", "SAVEVALUE|L|0|60"}},
        {"table ranges, mean and deviation",
         "T TABLE XN1,2,2,3\n GENERATE 1,,,5\n TABULATE T\n TERMINATE 1\n START 5\n",
         {"TABLE|T|3.000000|1.581139|0|5", "RANGE|T||2|2|40.000000", "RANGE|T|2|4|2|80.000000",
          "RANGE|T|4||1|100.000000"}},
        {"INITIAL, SAVEVALUE increments, LOOP and MARK",
         " INITIAL X$CNT,100\n GENERATE 5,,,5\n ASSIGN 2,3\n MARK 3\nBACK ADVANCE 10\n LOOP 2,BACK\n"
         " SAVEVALUE CNT+,1\n SAVEVALUE TIME+,MP3\n TERMINATE 1\n START 5\n",
         {"SAVEVALUE|CNT|0|105", "SAVEVALUE|TIME|0|150", "BLOCK|4|BACK|ADVANCE|15|0|0"}},
        {"higher priority is served first",
         " GENERATE ,,,3,1\n SEIZE F\n ADVANCE 10\n RELEASE F\n SAVEVALUE LOW,AC1\n TERMINATE 1\n"
         " GENERATE ,,,1,9\n SEIZE F\n ADVANCE 10\n RELEASE F\n SAVEVALUE HIGH,AC1\n TERMINATE 1\n START 4\n",
         {"SAVEVALUE|HIGH|0|10", "SAVEVALUE|LOW|0|40"}},
        {"GATE and TRANSFER BOTH route around a busy facility",
         " GENERATE 2,,,6\n GATE NU A,OTHER\n SEIZE A\n ADVANCE 5\n RELEASE A\n TERMINATE 1\n"
         "OTHER TRANSFER BOTH,,LOST\n SEIZE B\n ADVANCE 5\n RELEASE B\n TERMINATE 1\nLOST TERMINATE 1\n "
         "START 6\n",
         {"CLOCK|0|15|12|2|0|1000000", "FACILITY|A|2|0.666667|5.000000|1||0|0|0|0",
          "FACILITY|B|2|0.666667|5.000000|1||0|0|0|0", "BLOCK|12|LOST|TERMINATE|2|0|0"}},
        {"COUNT and TRANSFER SBR / P",
         " GENERATE ,,,1\n SEIZE 2\n SEIZE 3\n COUNT U 1,1,4\n COUNT NU 4,1,4\n TRANSFER SBR,SUB,5\n"
         " SAVEVALUE BACK,1\n RELEASE 2\n RELEASE 3\n TERMINATE 1\nSUB SAVEVALUE S,P1\n TRANSFER P,5,1\n "
         "START 1\n",
         {"SAVEVALUE|S|0|2", "SAVEVALUE|BACK|0|1", "BLOCK|7||SAVEVALUE|1|0|0"}},
        {"RESET moves the clock origin and keeps transactions",
         " GENERATE 10\n TERMINATE 1\n START 5\n RESET\n START 5\n",
         {"CLOCK|0|50|2|0|0|999999", "CLOCK|50|100|2|0|0|999999", "BLOCK|2||TERMINATE|5|0|0"}},
        {"CLEAR starts over; INITIAL after START takes effect",
         " INITIAL X1,3\n GENERATE 10\n SAVEVALUE 1+,1\n TERMINATE 1\n START 2\n CLEAR\n INITIAL X1,7\n "
         "START 2\n",
         {"REPORT|1", "SAVEVALUE|1|0|5", "REPORT|2", "SAVEVALUE|1|0|9"}},
        {"START NP writes no report",
         " GENERATE 10\n TERMINATE 1\n START 5,NP\n START 5\n",
         {"REPORT|1", "CLOCK|0|100|2|0|0|999999"}},
        {"table deviation stays exact for large values",
         "T TABLE V$V,0,1,2\nV VARIABLE 1000000000+XN1@2\n GENERATE 1,,,4\n TABULATE T\n TERMINATE 1\n"
         " START 4\n",
         {"TABLE|T|1000000000.500000|0.577350|0|4"}},
        {"storage capacity raised between STARTs weighs utilisation by time",
         "S STORAGE 1\n GENERATE ,,,1\n ENTER S\n ADVANCE 1000\n LEAVE S\n TERMINATE\n GENERATE 100\n"
         " TERMINATE 1\n START 1\nS STORAGE 2\n START 1\n",
         {"STORAGE|S|1|0|0|1|1|1|1.000000|1.000000|0|0", "STORAGE|S|2|1|0|1|1|1|1.000000|0.666667|0|0"}},
        {"a name as FUNCTION argument stands for its number",
         "F FUNCTION TEN,D2\n0,5/10010,7\n GENERATE ,,,1\nTEN SAVEVALUE A,FN$F\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|A|0|7"}},
        {"RMULT seeds a stream; an empty operand leaves it",
         " RMULT 12345,,12345\n GENERATE ,,,1\n SAVEVALUE A,RN1\n SAVEVALUE B,RN1\n SAVEVALUE C,RN3\n"
         " TERMINATE 1\n START 1\n",
         {"SAVEVALUE|A|0|362", "SAVEVALUE|B|0|745", "SAVEVALUE|C|0|362"}},
        {"RMULT after CLEAR repeats a replication",
         " GENERATE ,,,1\n SAVEVALUE A+,RN1\n TERMINATE 1\n START 1\n CLEAR\n RMULT 12345\n START 1\n",
         {"REPORT|2", "SAVEVALUE|A|0|362"}},
        {"EQU names a numbered entity and a constant",
         "CLERK EQU 3\nLIMIT EQU 2\n GENERATE 1,,,3\n SEIZE CLERK\n RELEASE 3\n TEST L N$DONE,LIMIT,DONE\n"
         " SAVEVALUE PASSED+,1\nDONE TERMINATE 1\n START 3\n",
         {"FACILITY|CLERK|3|0.000000|0.000000|1||0|0|0|0", "SAVEVALUE|PASSED|0|2", "NAME|LIMIT|2"}},
        {"LOGIC sets the switch that GATE LS waits for; I inverts, R resets",
         " INITIAL LS$ON\n GENERATE ,,,3\n GATE LS SW\n GATE LR OFF,AWAY\n SAVEVALUE PASS+,1\nAWAY TERMINATE "
         "1\n"
         " GENERATE ,,20,1\n LOGIC S SW\n LOGIC I OFF\n LOGIC I OFF\n LOGIC R ON\n SAVEVALUE SEEN,LS$SW\n"
         " TERMINATE 1\n START 4\n",
         {"CLOCK|0|20|12|0|0|1000000", "SAVEVALUE|PASS|0|3", "SAVEVALUE|SEEN|0|1", "LOGIC|ON|0|0",
          "LOGIC|SW|0|1", "LOGIC|OFF|0|0", "BLOCK|2||GATE|3|0|0"}},
        {"user chain as the queue of one server (LINK with C, UNLINK one)",
         " GENERATE 10,,,5\n LINK WAIT,FIFO,GO\nGO ADVANCE 15\n UNLINK WAIT,GO,1\n TERMINATE 1\n START 5\n",
         {"CLOCK|0|85|5|0|0|1000000", "USERCHAIN|WAIT|0|0|0.588235|4|2|12.500000", "BLOCK|2||LINK|5|0|0"}},
        {"LINK in parameter order, UNLINK ALL",
         "K FUNCTION V$NTH,L4\n1,3/2,1/3,2/4,1\nNTH VARIABLE XN1-1\nV VARIABLE X$ORD*10+P2\n GENERATE "
         ",,10,1\n"
         " UNLINK PO,OUT,ALL\n SAVEVALUE LEFT,CH$PO\n TERMINATE 1\n GENERATE 1,,,4\n ASSIGN 1,FN$K\n"
         " ASSIGN 2,V$NTH\n LINK PO,P1\nOUT SAVEVALUE ORD,V$V\n TERMINATE 1\n START 5\n",
         {"SAVEVALUE|ORD|0|2431", "SAVEVALUE|LEFT|0|0", "USERCHAIN|PO|0|0|3.000000|4|4|7.500000"}},
        {"LINK LIFO; UNLINK by parameter value, from the back, and its alternate exit",
         "K FUNCTION V$NTH,L4\n1,3/2,1/3,2/4,1\nNTH VARIABLE XN1-1\nV VARIABLE X$ORD*10+P2\n GENERATE "
         ",,10,1\n"
         " UNLINK LI,OUT,1,1,1\n UNLINK LI,OUT,1,BACK\n UNLINK LI,OUT,5,1,7,NONE\n TERMINATE 1\n"
         "NONE SAVEVALUE MISSED,1\n TERMINATE 1\n GENERATE 1,,,4\n ASSIGN 1,FN$K\n ASSIGN 2,V$NTH\n"
         " LINK LI,LIFO\nOUT SAVEVALUE ORD,V$V\n TERMINATE 1\n START 3\n",
         {"SAVEVALUE|ORD|0|41", "SAVEVALUE|MISSED|0|1", "USERCHAIN|LI|2|0|3.000000|4|4|7.500000"}},
        {"SELECT MIN spreads arrivals over the shortest queues, first of equals",
         " GENERATE ,,,4\n SELECT MIN 1,1,3,,Q\n QUEUE P1\n ADVANCE 100\n DEPART P1\n TERMINATE 1\n START "
         "4\n",
         {"QUEUE|1|2|0|2|0|2.000000|100.000000|100.000000|0",
          "QUEUE|2|1|0|1|0|1.000000|100.000000|100.000000|0",
          "QUEUE|3|1|0|1|0|1.000000|100.000000|100.000000|0"}},
        {"SELECT by condition, by relation, MAX, and the alternate exit",
         " INITIAL X3,7/X4,9\n GENERATE ,,,1\n SEIZE 1\n SEIZE 2\n SELECT NU 1,1,3\n SAVEVALUE FREE,P1\n"
         " SELECT E 2,1,5,7,X,NONE\n SAVEVALUE SEVEN,P2\n SELECT MAX 3,1,5,,X\n SAVEVALUE BIG,P3\n"
         " SELECT G 4,1,5,100,X,NONE\n SAVEVALUE NEVER,1\nNONE SAVEVALUE MISSED,1\n RELEASE 1\n RELEASE 2\n"
         " TERMINATE 1\n START 1\n",
         {"SAVEVALUE|FREE|0|3", "SAVEVALUE|SEVEN|0|3", "SAVEVALUE|BIG|0|4", "SAVEVALUE|MISSED|0|1",
          "BLOCK|11||SAVEVALUE|0|0|0", "SAVEVALUE|NEVER|0|0"}},
        {"an event due past the clock limit never comes in a run that ends first",
         " GENERATE 1500000000\n TERMINATE 1\n START 1\n",
         {"CLOCK|0|1500000000|2|0|0|999999", "FEC|2|0|3000000000|2||1|"}},
        {"a delay past the clock limit does not stop a run that ends before it",
         " GENERATE 500000000,,,1\n ADVANCE 2000000000\n TERMINATE\n GENERATE 1000000000\n TERMINATE 1\n"
         " START 1\n",
         {"CLOCK|0|1000000000|5|0|0|999998", "FEC|1|0|2500000000|1|2|3|"}},
        {"a timer segment runs to the clock limit itself",
         " GENERATE 2147483647\n TERMINATE 1\n START 1\n",
         {"CLOCK|0|2147483647|2|0|0|999999"}},
        {"priorities keep the whole 32-bit range",
         " GENERATE ,,,3,1500000000\n SEIZE F\n ADVANCE 10\n RELEASE F\n SAVEVALUE LOW,AC1\n TERMINATE 1\n"
         " GENERATE ,,,1,2000000000\n SEIZE F\n ADVANCE 10\n RELEASE F\n SAVEVALUE HIGH,AC1\n"
         " PRIORITY 2147483647\n SAVEVALUE TOP,PR\n PRIORITY -2147483647\n SAVEVALUE BOTTOM,PR\n TERMINATE "
         "1\n"
         " START 4\n",
         {"SAVEVALUE|HIGH|0|10", "SAVEVALUE|LOW|0|40", "SAVEVALUE|TOP|0|2147483647",
          "SAVEVALUE|BOTTOM|0|-2147483647"}},
        {"TRANSFER FN and P take a label as C, standing for its location",
         "F FUNCTION P1,D1\n5,4\n GENERATE ,,,1\n ASSIGN 1,1\n TRANSFER P,1,BASE\nBASE SAVEVALUE WRONG,1\n"
         " SAVEVALUE P,1\n TRANSFER FN,F,BASE\n SAVEVALUE WRONG2,1\n SAVEVALUE FN,1\n TERMINATE 1\n START "
         "1\n",
         {"SAVEVALUE|P|0|1", "SAVEVALUE|FN|0|1", "SAVEVALUE|WRONG|0|0", "SAVEVALUE|WRONG2|0|0"}},
        {"a QTABLE enters only the DEPARTs of transactions that entered its queue",
         "W QTABLE STOCK,0,10,3\n GENERATE ,,0,1\n QUEUE STOCK\n TERMINATE\n GENERATE ,,10,1\n DEPART STOCK\n"
         " TERMINATE 1\n START 1\n",
         {"QUEUE|STOCK|1|0|1|0|1.000000|10.000000|10.000000|0", "TABLE|W|0.000000|0.000000|0|0"}},
        {"line numbers, labels before operations, comments",
         "10 GENERATE 10,,,2 ; first\n20 DONE TERMINATE 1 leave\n* comment line\n\n30 START 2\n",
         {"NAME|DONE|2", "BLOCK|2|DONE|TERMINATE|2|0|0"}},
    };
    for (const ModelCase &c : cases) {
        // The cases share nothing but the process: the model is passed as text, and the report
        // comes back in r.results.
        const gpss::RunResult r = gpss::runModel(c.model, "m.gps");
        // A run that failed is reported once with its exit code and output. Looking for its
        // records as well would add a missing-record message for figures the run had no chance to
        // produce.
        if (r.exitCode != gpss::kExitOk) {
            fail(c.name, "exit code " + std::to_string(r.exitCode) + "\n" + r.results);
            continue;
        }
        const std::vector<std::string> all = lines(r.results);
        // A record may stand anywhere in the output, so a model with several reports needs figures
        // that tell them apart. In the CLEAR case the first report has 3+2 = 5 and the second,
        // after INITIAL X1,7, has 7+2 = 9.
        for (const char *wanted : c.records) {
            if (!contains(all, record(wanted)))
                fail(c.name, std::string("missing record '") + wanted + "' in\n" + r.results);
        }
    }
}

// Models that must be refused or must stop, with the message and the source line they are to give.
// The comparison itself is done by checkErrorCases(), shared with the definition tests.
void errors()
{
    const std::vector<ErrorCase> cases = {
        {"unknown operation", " GENERATE 1\n GENERAT 5\n TERMINATE 1\n START 1\n", 1, 2,
         "неизвестная операция 'GENERAT'"},
        {"undefined label", " GENERATE 1\n TRANSFER ,NOWHERE\n START 1\n", 1, 2,
         "метка 'NOWHERE' не определена"},
        {"label twice", "A GENERATE 1\nA TERMINATE 1\n START 1\n", 1, 2,
         "метка 'A' уже определена в строке 1"},
        {"undefined storage", " GENERATE 1\n ENTER LINE\n TERMINATE 1\n START 1\n", 1, 2,
         "хранилище 'LINE' не определено"},
        {"undefined name as value", " GENERATE 1\n ASSIGN 1,NOBODY\n TERMINATE 1\n START 1\n", 1, 2,
         "имя 'NOBODY' не определено"},
        {"number too large", " GENERATE 99999999999\n TERMINATE 1\n START 1\n", 1, 1, "слишком велико"},
        {"function short of points", "F FUNCTION RN1,C4\n0,0/1,1\n GENERATE 1\n TERMINATE 1\n START 1\n", 1,
         1, "прочитано точек 2 из 4"},
        {"bad function point", "F FUNCTION RN1,C2\n0,0/x,1\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 2,
         "неверная точка функции"},
        {"unbalanced expression", "V VARIABLE (P1+2\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "не хватает ')'"},
        {"no START", " GENERATE 1\n TERMINATE 1\n", 1, 0, "нет оператора START"},
        {"empty file", "", 1, 0, "нет оператора START"},
        {"division by zero", "V VARIABLE 5/(P1-P1)\n GENERATE 1\n ASSIGN 1,V$V\n TERMINATE 1\n START 1\n", 2,
         3, "деление на ноль"},
        {"release by another transaction", " GENERATE 1\n RELEASE 1\n TERMINATE 1\n START 1\n", 2, 2,
         "RELEASE: транзакция 1 не владеет прибором '1': прибор свободен"},
        {"the clock passing its limit",
         " GENERATE 2000000000,,,1\n ADVANCE 2000000000\n TERMINATE 1\n START 1\n", 2, 0,
         "время модели превысило предел 2147483647"},
        {"transaction limit", " GENERATE 1\n ADVANCE 2000000\n TERMINATE 1\n START 1\n", 2, 1,
         "превышен предел числа транзакций (1000000)"},
        {"falls off the last block", " GENERATE 1\n ASSIGN 1,2\n START 1\n", 2, 2, "вышла за последний блок"},
        {"deadlock", " GENERATE ,,,1\n TEST E 1,2\n TERMINATE 1\n START 1\n", 2, 0,
         "список будущих событий пуст"},
        {"function argument is itself",
         "REC FUNCTION FN$REC,C2\n0,0/1,1\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "FN$REC вычисляется через само себя"},
        {"functions and variables in a loop",
         " GENERATE FN$A\n TERMINATE 1\nA FUNCTION V$B,D2\n0,1/5,2\nB VARIABLE FN$C+1\nC FUNCTION "
         "FN$A,C2\n0,0/9,9\n"
         " START 1\n",
         1, 3, "по кругу: "},
        {"undefined name as function argument",
         "F FUNCTION RNI,C2\n0,0/1,1\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "имя 'RNI' не определено"},
        {"undefined name as table argument",
         "T TABLE MI,100,100,5\n GENERATE 1\n TABULATE T\n TERMINATE 1\n START 1\n", 1, 1,
         "имя 'MI' не определено"},
        {"interarrival table mode",
         "T TABLE IA,100,100,5\n GENERATE 1\n TABULATE T\n TERMINATE 1\n START 1\n", 1, 1,
         "режим IA не поддерживается"},
        {"SAVEVALUE increment overflows",
         "V VARIABLE 2000000000*2000000000\n GENERATE 1\n SAVEVALUE A+,V$V\n TERMINATE 1\n START 5\n", 2, 3,
         "SAVEVALUE: переполнение"},
        {"ASSIGN decrement overflows",
         "V VARIABLE 0-2000000000*2000000000\n GENERATE ,,,1\nL ASSIGN 1-,V$V\n TRANSFER ,L\n START 1\n", 2,
         3, "ASSIGN: переполнение"},
        {"storage capacity below its contents",
         "S STORAGE 3\n GENERATE ,,,2\n ENTER S\n ADVANCE 1000\n GENERATE 10\n TERMINATE 1\n START 1\nS "
         "STORAGE 1\n"
         " START 1\n",
         2, 8, "ёмкость 1 меньше занятого в хранилище 'S' (2)"},
        {"computed number reaching the names' numbers",
         " INITIAL X$N,9998\n GENERATE ,,,1\nL SAVEVALUE N+,1\n SAVEVALUE X$N,1\n TRANSFER ,L\n START 1\n", 2,
         4, "вычислен номер объекта 10000"},
        {"entity numbered by a parameter never set", " GENERATE 1\n SEIZE P1\n TERMINATE 1\n START 1\n", 2, 2,
         "номер объекта должен быть положительным, а вычислен 0"},
        {"entity numbered by a parameter among the names' numbers",
         " GENERATE 1\n ASSIGN 1,10000\n SEIZE P1\n TERMINATE 1\n START 1\n", 2, 3,
         "вычислен номер объекта 10000"},
        {"written number among the names' numbers", " GENERATE 1\n SEIZE 10000\n TERMINATE 1\n START 1\n", 1,
         2, "номера от 10000 отданы объектам с именами"},
        {"missing value says which", " GENERATE 1\n SAVEVALUE 1\n TERMINATE 1\n START 1\n", 1, 2,
         "не указано значение (операнд B)"},
        {"Cyrillic label", "ЭКСП FUNCTION RN1,C2\n0,0/1,1\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "только латинские буквы"},
        {"GENERATE without interval or limit", " GENERATE ,,5\n TERMINATE 1\n START 3\n", 1, 1,
         "нужен предел числа транзакций"},
        {"RMULT seed out of range", " RMULT 0\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "RMULT: начальное число должно быть от 1 до 2147483646"},
        {"EQU among the names' numbers", "A EQU 10000\n GENERATE 1\n TERMINATE 1\n START 1\n", 1, 1,
         "EQU: значение 10000 слишком велико"},
        {"EQU name used as a label", "A EQU 5\nA GENERATE 1\n TERMINATE 1\n START 1\n", 1, 2,
         "уже задано оператором EQU в строке 1"},
        {"LINK without order", " GENERATE 1\n LINK CH1\n TERMINATE 1\n START 1\n", 1, 2,
         "не указан порядок в списке"},
        {"LOGIC with a wrong mode", " GENERATE 1\n LOGIC X SW\n TERMINATE 1\n START 1\n", 1, 2,
         "LOGIC: неверный режим 'X'"},
        {"SELECT with a wrong mode", " GENERATE 1\n SELECT XX 1,1,3\n TERMINATE 1\n START 1\n", 1, 2,
         "SELECT: неверное условие 'XX'"},
        {"negative TERMINATE count", " GENERATE 1\n TERMINATE -1\n START 1\n", 1, 2,
         "TERMINATE: число завершений не может быть отрицательным", 1},
        {"negative GENERATE limit", " GENERATE 1,,,-1\n TERMINATE 1\n START 1\n", 1, 1,
         "GENERATE: предел числа транзакций (операнд D) не может быть отрицательным", 1},
        {"negative TERMINATE count by an EQU name", "DOWN EQU -1\n GENERATE 1\n TERMINATE DOWN\n START 1\n",
         1, 3, "TERMINATE: число завершений не может быть отрицательным", 1},
        {"negative computed TERMINATE count", " GENERATE 1\n ASSIGN 1,-1\n TERMINATE P1\n START 1\n", 2, 3,
         "TERMINATE: отрицательное число завершений -1", 1},
        {"priority beyond the 32-bit range",
         "V VARIABLE 2147483647+1\n GENERATE ,,,1\n PRIORITY V$V\n TERMINATE 1\n START 1\n", 2, 3,
         "PRIORITY: приоритет 2147483648 вне пределов", 1},
        {"GENERATE priority below the 32-bit range",
         "V VARIABLE 0-2147483647-2\n GENERATE ,,,1,V$V\n TERMINATE 1\n START 1\n", 2, 2,
         "GENERATE: приоритет -2147483649 вне пределов", 1},
        {"endless loop at one time", " GENERATE ,,,1\nL ASSIGN 1+,1\n TRANSFER ,L\n START 1\n", 2, 2,
         "бесконечный цикл"},
    };
    checkErrorCases(cases);
}

// A refused name is reported once, not again as a statement without a name; the summary counts every
// error even when only the first ones are listed.
void errorCounts()
{
    const gpss::RunResult cyrillic = gpss::runModel(
        "ЭКСП FUNCTION RN1,C2\n0,0/1,1\nЁМК STORAGE 2\n GENERATE 1\n TERMINATE 1\n START 1\n", "c.gps");
    // With so few errors nothing is cut from the list, so its length and the count must agree.
    if (cyrillic.errors.size() != 2 || cyrillic.errorCount != 2)
        fail("one error per bad label", cyrillic.results);
    std::string many;
    // Each of these lines gives one error for the undefined name X. The 120 must stay above
    // kMaxReportedErrors, or the list would not be cut short and the check below would fail.
    for (int i = 0; i < 120; ++i)
        many += " GENERATE X\n";
    // Without a START the model would earn one more error and the count would be 121.
    many += " START 1\n";
    const gpss::RunResult r = gpss::runModel(many, "many.gps");
    // The shortened list holds one entry beyond the limit. That entry is not an error itself,
    // since errorCount must still be exactly 120.
    if (r.errorCount != 120 || r.errors.size() != gpss::kMaxReportedErrors + 1)
        fail("true error count",
             std::to_string(r.errorCount) + " errors, " + std::to_string(r.errors.size()) + " listed");
}

// The releaser that takes the facility back leaves the woken transaction to go back to the head of
// the delay chain, and transactions of many priorities go to the ends of their classes: neither may
// walk the chain.
void chainInsertion()
{
    // Sized once and not grown afterwards: the chain links these objects by address, and a
    // reallocation would leave its pointers dangling. Index 0 and index 10001 are kept for the two
    // special insertions below.
    std::vector<gpss::Xact> xacts(10002);
    gpss::OrderedChain chain;
    // Priorities go round 1, 2, ... 9, 0 while seq rises, so each insertion belongs at the end of
    // its own class but, for most of them, in the middle of the chain as a whole. Each of the ten
    // classes ends up with 1000 members.
    for (std::size_t i = 1; i <= 10000; ++i) {
        xacts[i].seq = i;
        xacts[i].priority = static_cast<std::int32_t>(i % 10);
        // A result above 0 means that insert() had to step past other elements to find the place.
        if (chain.insert(&xacts[i]) > 0)
            fail("append to a class", "walked the chain");
    }
    // Priority 5 already holds seq 5, 15, 25 and so on, so seq 0 belongs before all of them: at
    // the head of its class, yet behind the classes 9 to 6.
    xacts[0].seq = 0;
    xacts[0].priority = 5;
    if (chain.insert(&xacts[0]) > 0)
        fail("back to the head of its class", "walked the chain");
    // Class 3 holds seq 3, 13, ... 9993, so this one belongs between 4993 and 5003. Some walking
    // is allowed here, which is why the result of insert() is not checked, just the final order.
    xacts[10001].seq = 5000;
    xacts[10001].priority = 3;
    chain.insert(&xacts[10001]); // in the middle of its class: found from either end
    std::vector<const gpss::Xact *> order;
    // Follows the forward links from the front; the backward links are compared with this order
    // afterwards.
    for (const gpss::Xact *x = chain.front(); x; x = gpss::OrderedChain::after(x))
        order.push_back(x);
    // The size is compared first, so a chain that came out empty ends the expression before
    // order.front() is used on an empty vector. Higher priorities come first: 9 at the front, 0 at
    // the back.
    bool sorted = order.size() == xacts.size() && order.front()->priority == 9 && chain.back()->priority == 0;
    // Stops at the first pair out of order. Checking prev as well catches an insertion that joined
    // an element in one direction but not in the other.
    for (std::size_t i = 1; sorted && i < order.size(); ++i)
        sorted = gpss::chainBefore(order[i - 1], order[i]) && order[i]->prev == order[i - 1];
    if (!sorted)
        fail("chain order", "not in (priority, seq) order");
    // Removal goes by index and not by chain order, so elements leave from the heads of different
    // classes in turn and from inside the chain, not just from its front.
    for (gpss::Xact &x : xacts)
        chain.remove(&x);
    // One class may remain counted in an empty chain. More than one would mean that classes whose
    // last member has gone are being kept.
    if (!chain.empty() || chain.back() || chain.priorityClasses() > 1)
        fail("chain remove", "chain not empty after removing all");
    // The same objects go back in with new priorities, set while they are outside the chain. Links
    // or class records left over from their first stay would show up in the order below.
    xacts[1].priority = 7;
    xacts[2].priority = 8;
    chain.insert(&xacts[1]);
    chain.insert(&xacts[2]);
    // The element inserted second has the higher priority and must be in front. The class count is
    // exact here: whatever class was left after emptying must not be counted beside 7 and 8.
    if (chain.front() != &xacts[2] || chain.back() != &xacts[1] || chain.priorityClasses() != 2)
        fail("chain reused", "wrong order after emptying");
}

// A transaction taken again from the pool's free list starts as a new one: every field at its
// default, its parameters zero, whatever its last life left in them.
void poolReuse()
{
    gpss::XactPool pool;
    // Set before the first allocate(), so that the transaction comes with the three parameters
    // written and read below.
    pool.setParameterCount(3);
    gpss::Xact *x = pool.allocate();
    // The reference for the comparison is a default-initialised Xact and not a list of literals,
    // so a changed default in the type needs no change here.
    const gpss::Xact fresh{};
    // Carries the leftovers of a past life. A field added to Xact has to be set here and compared
    // below, otherwise a forgotten reset of it goes unnoticed.
    gpss::Xact dirty;
    // Points the links at the transaction itself simply to have a pointer that is not null;
    // nothing follows them.
    dirty.prev = dirty.next = x;
    dirty.number = dirty.time = dirty.mark = 7;
    dirty.seq = 7;
    // Keeps the transaction's own parameter storage. The whole object is overwritten by the
    // assignment below, and without this line the pool's pointer would be lost and the loop that
    // fills the parameters would write through a wrong one.
    dirty.params = x->params;
    dirty.priority = dirty.current = dirty.nextBlock = dirty.queue = dirty.queues = 7;
    dirty.queueSince = dirty.queueUnits = 7;
    dirty.place = gpss::XactPlace::UserChain;
    dirty.blocked = dirty.delayed = true;
    dirty.owned = dirty.preemptions = 7;
    dirty.delayChain = dirty.userChain = 7;
    dirty.enterUnits = dirty.linkKey = dirty.assembly = 7;
    dirty.fecOrder = 7;
    *x = dirty;
    // The parameters lie outside the object and are reached through a pointer, so copying dirty
    // does not touch them and they are spoiled separately.
    for (int i = 0; i < 3; ++i)
        x->params[i] = 7;
    pool.release(x);
    gpss::Xact *y = pool.allocate();
    // The rest of the test means something just for a reused object. If another one was handed
    // out, comparing its fields would say nothing about the reset, so the test ends here.
    if (y != x) {
        fail("pool reuse", "the released transaction was not taken again");
        return;
    }
    // params is left out on purpose: a default Xact has no storage from the pool, so the pointers
    // are not expected to match. The parameters are checked on their own afterwards.
    const bool same =
        y->prev == fresh.prev && y->next == fresh.next && y->number == fresh.number &&
        y->time == fresh.time && y->mark == fresh.mark && y->seq == fresh.seq &&
        y->priority == fresh.priority && y->current == fresh.current && y->nextBlock == fresh.nextBlock &&
        y->queue == fresh.queue && y->queueSince == fresh.queueSince && y->queueUnits == fresh.queueUnits &&
        y->queues == fresh.queues && y->place == fresh.place && y->blocked == fresh.blocked &&
        y->delayed == fresh.delayed && y->owned == fresh.owned && y->preemptions == fresh.preemptions &&
        y->delayChain == fresh.delayChain && y->userChain == fresh.userChain &&
        y->enterUnits == fresh.enterUnits && y->linkKey == fresh.linkKey && y->fecOrder == fresh.fecOrder &&
        y->assembly == fresh.assembly;
    if (!same)
        fail("pool reuse", "a field kept its value from the transaction's last life");
    // The null test stands first, so a lost pointer is reported as a failure instead of being read
    // through.
    if (y->params == nullptr || y->params[0] != 0 || y->params[1] != 0 || y->params[2] != 0)
        fail("pool reuse", "parameters not zero");
}

// One code page table: every defined byte maps to a character and back to itself.
void codePage()
{
    // The counter is wider than a byte: an unsigned char would wrap from 255 to 0 and the loop
    // would not end.
    for (unsigned b = 0; b < 256; ++b) {
        unsigned char back = 0;
        const bool defined =
            gpss_cp1251::fromUnicode(gpss_cp1251::toUnicode(static_cast<unsigned char>(b)), back);
        // The byte 0x98 has no character in code page 1251, so for it the conversion back must
        // fail. For the other 255 bytes it must succeed and give the same byte: 0xC0 goes to a
        // Cyrillic capital A and returns as 0xC0.
        if (b == 0x98 ? defined : (!defined || back != b))
            fail("cp1251 round trip", "byte " + std::to_string(b));
    }
    // Both bytes stand in a comment, where even the undefined 0x98 must not make the model
    // unacceptable.
    const gpss::RunResult r = gpss::runModel(" GENERATE 1 ; \x98\xC0\n TERMINATE 1\n START 1\n", "cp.gps");
    if (r.exitCode != gpss::kExitOk)
        fail("cp1251 model", r.results);
}

// A single server with exponential arrivals, mean 100, and exponential service, mean 80. The
// function approximates -ln(1-x) by straight lines between points: .5 gives .69 and .9 gives 2.3.
// Its three rows hold eight points each, which must add up to the 24 declared in C24, or the model
// is refused. The expected utilisation is 80/100 = 0.8.
const char *kMm1 = "XPDIS FUNCTION RN1,C24\n"
                   "0,0/.1,.104/.2,.222/.3,.355/.4,.509/.5,.69/.6,.915/.7,1.2\n"
                   ".75,1.38/.8,1.6/.84,1.83/.88,2.12/.9,2.3/.92,2.52/.94,2.81/.95,2.99\n"
                   ".96,3.2/.97,3.5/.98,3.9/.99,4.6/.995,5.3/.998,6.2/.999,7/.9998,8\n"
                   " GENERATE 100,FN$XPDIS\n QUEUE LINE\n SEIZE CLERK\n DEPART LINE\n ADVANCE 80,FN$XPDIS\n"
                   " RELEASE CLERK\n TERMINATE 1\n START 20000\n";

// Cuts the text at the last "END" followed by a tab, so that line takes no part in comparing two
// runs. If it is missing, rfind gives npos and the whole text is returned.
std::string withoutEndLine(const std::string &text)
{
    return text.substr(0, text.rfind("END\t"));
}

// The same model gives the same results; the figures obey the report's identities.
void stochasticModel()
{
    const gpss::RunResult first = gpss::runModel(kMm1, "mm1.gps");
    // Run in the same process as the first one, so random streams or other state carried over from
    // one run to the next would show as a difference.
    const gpss::RunResult second = gpss::runModel(kMm1, "mm1.gps");
    if (withoutEndLine(first.results) != withoutEndLine(second.results))
        fail("repeatable", "two runs differ");
    // Filled from the CLOCK line and needed by the FACILITY check, so it relies on the report
    // giving the clock before the facilities.
    double endTime = 0;
    for (const std::string &line : lines(first.results)) {
        const std::vector<std::string> f = fields(line);
        // Fields 1 and 2 are the start and end of the measured period; after a RESET, as in
        // "CLOCK|50|100", the length is 50 and not 100.
        if (f[0] == "CLOCK")
            endTime = std::stod(f[2]) - std::stod(f[1]);
        // Both averages share the same total waiting time, spread over all entries or just over
        // those that waited. With the queue figures of deterministicModels(), 7.5*4/(4-1) = 10.
        // The division needs at least one entry that waited, which 20000 arrivals at a server busy
        // 80% of the time provide. The tolerance covers the rounding of the printed figures.
        if (f[0] == "QUEUE") {
            const double entries = std::stod(f[4]), zero = std::stod(f[5]), aveTime = std::stod(f[7]);
            const double aveNonzero = std::stod(f[8]);
            if (std::fabs(aveNonzero - aveTime * entries / (entries - zero)) > 1e-3)
                fail("queue identity", line);
        }
        // Busy time computed in two ways must agree: utilisation times period, and entries times
        // average holding time. For the single-server case above, 0.497512*1005 and 100*5 are both
        // about 500.
        if (f[0] == "FACILITY") {
            const double entries = std::stod(f[2]), util = std::stod(f[3]), aveTime = std::stod(f[4]);
            // The tolerance grows with the period because utilisation is printed with six
            // decimals: an error of 0.0000005 over roughly 2000000 time units is already about 1.
            if (std::fabs(util * endTime - entries * aveTime) > 1e-6 * endTime + 1e-3)
                fail("facility identity", line);
            // The band around 0.8 leaves room for the chance variation of a finite sample. A
            // change to the random streams shifts the exact value without having to fail the test.
            if (util < 0.75 || util > 0.85)
                fail("utilisation near 0.8", line);
        }
    }
}

// A stop asked for from outside (the workbench's abort) still leaves a report of where the run stood.
void interruptedRun()
{
    // Already set before the run begins, so the outcome does not depend on timing: the engine
    // finds the request the first time it looks. The type is the one a signal handler may write
    // to.
    const volatile std::sig_atomic_t stop = 1;
    // A loop at one time honours the stop too, as a stop and not as an endless loop.
    const gpss::RunResult loop =
        gpss::runModel(" GENERATE ,,,1\nL ASSIGN 1+,1\n TRANSFER ,L\n START 1\n", "l.gps", {}, &stop);
    // Without the stop this model ends as an endless loop, as errors() expects. The stop must be
    // noticed while the clock stands still, hence time 0 in the message.
    if (loop.results.find("моделирование прервано пользователем (время 0)") == std::string::npos)
        fail("interrupted loop", loop.results);
    // Left alone, this run would go on to time 10000000; the first arrival is due at 10, so a stop
    // at time 0 comes before any transaction has moved.
    const gpss::RunResult r =
        gpss::runModel(" GENERATE 10\n TERMINATE 1\n START 1000000\n", "i.gps", {}, &stop);
    // A stop from outside counts as a failed run in the exit code, although a report is written.
    if (r.exitCode != gpss::kExitRunError)
        fail("interrupted", "exit code " + std::to_string(r.exitCode));
    const std::string &text = r.results;
    // The report must be there and show that no transaction has entered TERMINATE: zero entries
    // and zero contents. The search text ends in the middle of the line, so later fields do not
    // matter.
    if (text.find("REPORT\t1") == std::string::npos ||
        text.find("BLOCK\t2\t\tTERMINATE\t0\t0") == std::string::npos)
        fail("interrupted", "no report of the state reached:\n" + text);
    // The message has its own ERROR line, with 0 as the line number since no statement caused the
    // stop.
    if (text.find("ERROR\t0\tмоделирование прервано пользователем (время 0)") == std::string::npos)
        fail("interrupted", "no error line:\n" + text);
}

} // namespace

// The groups do not depend on one another and run in sequence even after a failure, so one start
// shows all the problems. They share just the counter failures, which decides the exit status.
int main()
{
    deterministicModels();
    errors();
    errorCounts();
    chainInsertion();
    poolReuse();
    codePage();
    stochasticModel();
    interruptedRun();
    if (failures == 0)
        std::printf("all engine tests passed\n");
    // A nonzero status tells the caller, such as a build or test runner, that at least one check
    // failed.
    return failures == 0 ? 0 : 1;
}
