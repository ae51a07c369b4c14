// Assembly sets (SPLIT, ASSEMBLE, GATHER, MATCH, GATE M/NM), TRANSFER SIM and PRINT: small models run
// in-process, their report.gps records checked exactly.
#include "check_support.hpp"
#include "model_run.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace gpss_test;

namespace {

// Gives -1 rather than all.size() for an absent line, so a caller must test the sign before it
// adds the result to an iterator or uses it as an index. Among equal lines the first counts.
std::ptrdiff_t indexOf(const std::vector<std::string> &all, const std::string &wanted)
{
    const auto it = std::find(all.begin(), all.end(), wanted);
    return it == all.end() ? -1 : it - all.begin();
}

// A model and the report lines it must give. The records need not be the whole report: other lines
// between them are passed over, so a case names just the figures it is about.
struct ModelCase
{
    const char *name;
    const char *model;
    std::vector<const char *> records; // lines that must be in report.gps, in this order
};

// Scans each report forward once for the records of its case. No model in the table draws a random
// number, so the expected figures follow from the statements alone and can be worked out by hand
// when a case is added or changed.
void deterministicModels()
{
    // In the first case the parent has P1 = 10 at the SPLIT, so it becomes 11 and the offspring
    // 12, 13 and 14; made at 5 and split at 15, they show a transit time of 10. In the GATHER case
    // the offspring arrive at 2 and 3 and the parent, numbered 1, at 5; X$ORD*10+P1 then grows 1,
    // 12, 123, which proves the order of leaving. In the MATCH case V$D delays transaction 3 by 35
    // - 24 = 11 and transaction 4 by 35 - 32 = 3.
    const std::vector<ModelCase> cases = {
        {"SPLIT numbers the offspring on from the parent and copies priority, parameters, mark time",
         " GENERATE ,,5,1,7\n ASSIGN 1,10\n ASSIGN 2,4\n ADVANCE 10\n SPLIT 3,KID,1\n SAVEVALUE PAR,P1\n"
         " ADVANCE 1\n TERMINATE 1\nKID SAVEVALUE P1,XN1\n SAVEVALUE P2SUM+,P2\n SAVEVALUE PRI,PR\n "
         "SAVEVALUE TRANSIT,M1\n"
         " TERMINATE\n START 1\n",
         {"BLOCK|5||SPLIT|1|0|0", "BLOCK|9|KID|SAVEVALUE|3|0|0", "SAVEVALUE|12|0|2", "SAVEVALUE|13|0|3",
          "SAVEVALUE|14|0|4", "SAVEVALUE|PAR|0|11", "SAVEVALUE|P2SUM|0|12", "SAVEVALUE|PRI|0|7",
          "SAVEVALUE|TRANSIT|0|10"}},
        {"offspring of offspring belong to the set; ASSEMBLE keeps sets apart; the first comer goes on",
         " GENERATE 1,,,2\n SPLIT 1,KID\n ADVANCE 10\n TRANSFER ,JOIN\nKID SPLIT 1,GRAND\n ADVANCE 1\n"
         " TRANSFER ,JOIN\nGRAND ADVANCE 2\nJOIN ASSEMBLE 3\n SAVEVALUE OUT+,XN1\n SAVEVALUE T+,C1\n"
         " TERMINATE 1\n START 2\n",
         // Transaction 2 is made when 1 leaves the GENERATE, so set 1 is 1, 3 (kid), 4 (grandchild): the
         // kid comes first (at 2), the parent last (at 11). Set 2 is 2, 5, 6 and ends at 12.
         {"CLOCK|0|12|12|0|0|1000000", "BLOCK|9|JOIN|ASSEMBLE|6|0|0", "BLOCK|12||TERMINATE|2|0|0",
          "SAVEVALUE|OUT|0|8", "SAVEVALUE|T|0|23"}},
        {"ASSEMBLE 1 lets each pass; destroyed members are no completions",
         " GENERATE ,,,3\n ASSEMBLE 1\n TERMINATE 1\n GENERATE ,,,1\n SPLIT 4,BACK\nBACK ASSEMBLE 5\n"
         " TERMINATE 1\n START 4\n",
         {"CLOCK|0|0|7|0|0|1000000", "BLOCK|2||ASSEMBLE|3|0|0", "BLOCK|6|BACK|ASSEMBLE|5|0|0",
          "BLOCK|7||TERMINATE|1|0|0"}},
        {"GATHER holds the set until all have come, then they go on: the last comer first, then in arrival "
         "order",
         "ORDER VARIABLE X$ORD*10+P1\n GENERATE ,,,1\n SPLIT 2,KID,1\n ADVANCE 5\n TRANSFER ,ALL\n"
         "KID ADVANCE P1\nALL GATHER 3\n SAVEVALUE ORD,V$ORDER\n SAVEVALUE T,C1\n TERMINATE 1\n START 3\n",
         {"BLOCK|6|ALL|GATHER|3|0|0", "SAVEVALUE|ORD|0|123", "SAVEVALUE|T|0|5"}},
        {"MATCH pairs members of one set only, at the later arrival",
         "D VARIABLE 35-XN1*8\n GENERATE 1,,,2\n SPLIT 1,KID\n ADVANCE 10\nA MATCH B\n SAVEVALUE PA+,C1\n"
         " TERMINATE 1\nKID ADVANCE V$D\nB MATCH A\n SAVEVALUE KA+,C1\n TERMINATE 1\n START 4\n",
         // Set 1 (1 and kid 3) meets at 12, when the kid comes; set 2's kid (4) waits from 5 and does
         // not take parent 1 at 11; parent 2 finds it at 12.
         {"BLOCK|4|A|MATCH|2|0|0", "BLOCK|8|B|MATCH|2|0|0", "SAVEVALUE|PA|0|24", "SAVEVALUE|KA|0|24"}},
        {"GATE NM / M look for a member of the set at the MATCH block; without B the GATE waits",
         " GENERATE ,,,1\n SPLIT 1,KID\n GATE NM B,WRONG\n GATE M B\n SAVEVALUE T,C1\nA MATCH B\n"
         " TERMINATE 1\nWRONG SAVEVALUE BAD,1\n TERMINATE 1\nKID ADVANCE 7\nB MATCH A\n TERMINATE\n"
         " START 1\n",
         {"BLOCK|6|A|MATCH|1|0|0", "BLOCK|8|WRONG|SAVEVALUE|0|0|0", "SAVEVALUE|T|0|7", "SAVEVALUE|BAD|0|0"}},
        {"MB: another member of the set is in the block, wherever it waits; other sets do not count",
         " GENERATE ,,,1\n SPLIT 1,HOLD\n ADVANCE 1\n SAVEVALUE IN,MB$HOLD\n ADVANCE 20\n SAVEVALUE "
         "OUT,MB$HOLD\n"
         " TERMINATE 1\nHOLD ADVANCE 10\n TERMINATE\n GENERATE ,,2,1\n SAVEVALUE OTHER,MB$HOLD\n TERMINATE\n"
         " START 1\n",
         {"SAVEVALUE|IN|0|1", "SAVEVALUE|OUT|0|0", "SAVEVALUE|OTHER|0|0"}},
        {"MB sees members that come to the block after it first looked, and not those that left",
         " GENERATE ,,,1\n SAVEVALUE A,MB$HOLD\n SPLIT 1,HOLD\n ADVANCE 5\n SAVEVALUE B,MB$HOLD\n ADVANCE "
         "20\n"
         " SAVEVALUE C,MB$HOLD\n TERMINATE 1\nHOLD ADVANCE 10\n TERMINATE\n START 1\n",
         {"SAVEVALUE|A|0|0", "SAVEVALUE|B|0|1", "SAVEVALUE|C|0|0"}},
        {"MB: a member destroyed by ASSEMBLE is no longer in the block",
         " GENERATE ,,,1\n SAVEVALUE BEFORE,MB$JOIN\n SPLIT 1,JOIN\nJOIN ASSEMBLE 2\n SAVEVALUE "
         "AFTER,MB$JOIN\n"
         " TERMINATE 1\n START 1\n",
         {"BLOCK|4|JOIN|ASSEMBLE|2|0|0", "SAVEVALUE|BEFORE|0|0", "SAVEVALUE|AFTER|0|0"}},
        {"the first member may reach ASSEMBLE owning a facility: it waits, it is not destroyed",
         " GENERATE ,,,1\n SEIZE F\n SPLIT 1,KID\nJOIN ASSEMBLE 2\n RELEASE F\n SAVEVALUE T,C1\n TERMINATE "
         "1\n"
         "KID ADVANCE 5\n TRANSFER ,JOIN\n START 1\n",
         {"FACILITY|F|1|1.000000|5.000000|1||0|0|0|0", "SAVEVALUE|T|0|5"}},
        {"GATE M does not see members of other sets",
         " GENERATE ,,,1\n SPLIT 1,B\n ADVANCE 10\nA MATCH B\n TERMINATE 1\nB MATCH A\n TERMINATE\n"
         " GENERATE ,,5,1\n GATE M B,OTHER\n SAVEVALUE WRONG,1\nOTHER SAVEVALUE OTHER,1\n TERMINATE\n START "
         "1\n",
         {"BLOCK|6|B|MATCH|1|1|0", "BLOCK|11|OTHER|SAVEVALUE|1|0|0", "SAVEVALUE|OTHER|0|1",
          "SAVEVALUE|WRONG|0|0"}},
        {"a set goes on without the member that named it; members that wait are listed with their set",
         " GENERATE ,,,1\n SPLIT 2,KID\n TERMINATE\nKID ASSEMBLE 2\n SAVEVALUE OUT,XN1\n SPLIT 2,HOLD\n"
         " TERMINATE\nHOLD GATHER 4\n TERMINATE\n GENERATE 10\n TERMINATE 1\n START 1\n",
         // Transaction 2 is the second GENERATE's; the kids are 3 and 4, 3 goes on and makes 5 and 6;
         // 5 and 6 wait at the GATHER for two members that never come.
         {"BLOCK|4|KID|ASSEMBLE|2|0|0", "BLOCK|8|HOLD|GATHER|2|2|0", "SAVEVALUE|OUT|0|3", "CEC|5|0|0|1|8|9|",
          "CEC|6|0|0|1|8|9|"}},
        {"TRANSFER SIM: to C after a refusal, and the indicator starts again at the TRANSFER SIM",
         " GENERATE ,,,2\n SEIZE F\n ADVANCE 5\n RELEASE F\n TRANSFER SIM,,LATE\n SAVEVALUE PROMPT+,1\n"
         " TRANSFER ,AGAIN\nLATE SAVEVALUE LATE+,1\nAGAIN TRANSFER SIM,,LATE2\n SAVEVALUE SECOND+,1\n"
         " TERMINATE 1\nLATE2 SAVEVALUE WRONG,1\n TERMINATE 1\n START 2\n",
         {"SAVEVALUE|LATE|0|1", "SAVEVALUE|PROMPT|0|1", "SAVEVALUE|SECOND|0|2", "SAVEVALUE|WRONG|0|0"}},
        {"TRANSFER SIM: a TEST refusal counts as a delay, a TEST alternate exit does not",
         " GENERATE ,,,1\n TEST GE C1,3,ON\nON TEST GE C1,3\n TRANSFER SIM,NOW,LATER\nNOW SAVEVALUE NOW,1\n"
         " TERMINATE 1\nLATER SAVEVALUE LATER,C1\n TERMINATE 1\n"
         " GENERATE ,,,1\n TEST GE C1,3,ON2\nON2 TRANSFER SIM,NOW2,LATER2\nNOW2 SAVEVALUE NOW2,1\n TERMINATE "
         "1\n"
         "LATER2 SAVEVALUE LATER2,1\n TERMINATE 1\n GENERATE 3\n TERMINATE\n START 2\n",
         {"SAVEVALUE|NOW|0|0", "SAVEVALUE|LATER|0|3", "SAVEVALUE|NOW2|0|1", "SAVEVALUE|LATER2|0|0"}},
        {"PRINT writes the figures asked for at that moment, before the report",
         " GENERATE 10,,,3\n SEIZE CLERK\n SAVEVALUE 1+,1\n SAVEVALUE 2,AC1\n PRINT 1,1,X\n PRINT ,,F\n"
         " ADVANCE 5\n RELEASE CLERK\n PRINT 2,3,B\n PRINT ,,C\n TERMINATE 1\n START 3\n",
         {"PRINT|10|5|X", "SAVEVALUE|1|0|1", "ENDPRINT", "PRINT|10|6|F",
          "FACILITY|CLERK|1|0.000000|0.000000|1|1|0|0|0|0", "ENDPRINT", "PRINT|15|9|B",
          "BLOCK|2||SEIZE|1|0|0", "BLOCK|3||SAVEVALUE|1|0|0", "ENDPRINT", "PRINT|15|10|C",
          "CLOCK|0|15|11|1|0|999998", "ENDPRINT", "PRINT|20|5|X", "SAVEVALUE|1|0|2", "ENDPRINT",
          "PRINT|30|6|F", "FACILITY|CLERK|3|0.333333|3.333333|1|3|0|0|0|0", "REPORT|1"}},
    };
    // The facility figures of the PRINT case show how unfinished use is counted. At 10 CLERK has
    // just been seized, so one entry has a busy time of 0. At 30 there are three entries and two
    // finished spells of 5, so utilization is 10 / 30 = 0.333333 and the average time 10 / 3 =
    // 3.333333.
    for (const ModelCase &c : cases) {
        const gpss::RunResult r = gpss::runModel(c.model, "m.gps");
        // A run that failed is reported once with its whole output; looking for its records as
        // well would only bury the cause.
        if (r.exitCode != gpss::kExitOk) {
            fail(c.name, "exit code " + std::to_string(r.exitCode) + "\n" + r.results);
            continue;
        }
        const std::vector<std::string> all = lines(r.results);
        std::ptrdiff_t from = 0;
        for (const char *wanted : c.records) {
            // The search begins behind the previous match, which is what checks the order. It also
            // makes a record that is wanted several times need as many lines: each ENDPRINT in the
            // PRINT case uses up one of its own.
            const auto it = std::find(all.begin() + from, all.end(), record(wanted));
            if (it == all.end()) {
                fail(c.name,
                     std::string("missing record '") + wanted + "' (or out of order) in\n" + r.results);
                // Without a match there is no new place to search from, so the first missing
                // record ends the case.
                break;
            }
            // A match at index 7 makes the next search start at 8. After a match on the last line
            // the range is empty, and a further record is reported as missing.
            from = it - all.begin() + 1;
        }
    }
}

// PRINT 1,1,X writes savevalue 1 and nothing else; a PRINT in a loop stops after the limit, once said.
void printOutput()
{
    // Savevalue 2 is set as well, so that a PRINT reaching past its first operand would show. The
    // second operand is left out on purpose: the group must still end at savevalue 1.
    const gpss::RunResult one = gpss::runModel(
        " GENERATE ,,,1\n SAVEVALUE 1,5\n SAVEVALUE 2,6\n PRINT 1,,X\n TERMINATE 1\n START 1\n", "p.gps");
    const std::vector<std::string> all = lines(one.results);
    // The clock is 0 and the PRINT is the fourth statement. The check below wants the savevalue
    // and ENDPRINT directly behind this line, with no gaps allowed, unlike the scan in
    // deterministicModels; a SAVEVALUE line for 2 inside the group would therefore fail it.
    const std::ptrdiff_t at = indexOf(all, record("PRINT|0|4|X"));
    if (at < 0 || all[static_cast<std::size_t>(at) + 1] != record("SAVEVALUE|1|0|5") ||
        all[static_cast<std::size_t>(at) + 2] != "ENDPRINT")
        fail("PRINT A,,X is savevalue A alone", one.results);

    // X1 grows by 1 a pass and TEST sends the transaction back to L while it is below 5000, so
    // PRINT is entered 5000 times, far more than the 1000 groups expected. The clock stays at 0
    // throughout.
    const gpss::RunResult loop = gpss::runModel(
        " GENERATE ,,,1\nL PRINT ,,X\n SAVEVALUE 1+,1\n TEST GE X1,5000,L\n TERMINATE 1\n START 1\n",
        "l.gps");
    std::size_t groups = 0, limits = 0;
    for (const std::string &line : lines(loop.results)) {
        // rfind with position 0 tests for a prefix. The TAB belongs to it: without it the
        // PRINTLIMIT line would be counted as a group too.
        groups += line.rfind("PRINT\t", 0) == 0 ? 1 : 0;
        limits += line.rfind("PRINTLIMIT\t0\t2\t", 0) == 0 ? 1 : 0;
    }
    // Reaching the limit is no error: the run goes on to its TERMINATE and ends with kExitOk. The
    // limit note must come once, not for each of the 4000 passes that print nothing.
    if (loop.exitCode != gpss::kExitOk || groups != 1000 || limits != 1)
        fail("PRINT in a loop is bounded", std::to_string(groups) + " groups, " + std::to_string(limits) +
                                               " limit notes, exit " + std::to_string(loop.exitCode));
}

// Models that must be refused, with the exit code, the line and a part of the message. The pair of
// ASSEMBLE cases shows the two codes: a written 0 is refused with 1, while P1, never assigned and
// so 0, gives 2 and a message naming the computed value.
void errors()
{
    const std::vector<ErrorCase> cases = {
        {"SPLIT without its block", " GENERATE 1\n SPLIT 2\n TERMINATE 1\n START 1\n", 1, 2,
         "SPLIT: не указан блок для копий"},
        {"SPLIT with a parameter name", " GENERATE 1\n SPLIT 2,K,SER\nK TERMINATE 1\n START 1\n", 1, 2,
         "параметры транзакций задаются номером"},
        {"ASSEMBLE of none", " GENERATE 1\n ASSEMBLE 0\n TERMINATE 1\n START 1\n", 1, 2,
         "ASSEMBLE: число транзакций должно быть не меньше 1"},
        {"GATHER without a count", " GENERATE 1\n GATHER\n TERMINATE 1\n START 1\n", 1, 2,
         "GATHER: не указано число транзакций"},
        {"MATCH with a block that is no MATCH", " GENERATE 1\nA MATCH B\nB TERMINATE 1\n START 1\n", 1, 2,
         "MATCH: блок 'B' — не MATCH"},
        {"GATE M with a block that is no MATCH", "A GENERATE 1\n GATE M A\n TERMINATE 1\n START 1\n", 1, 2,
         "GATE: блок 'A' — не MATCH"},
        {"COUNT does not take M", " GENERATE 1\n COUNT M 1,1,2\n TERMINATE 1\n START 1\n", 1, 2,
         "COUNT: неверное условие 'M'"},
        {"TRANSFER SIM without C", " GENERATE 1\n TRANSFER SIM,A\nA TERMINATE 1\n START 1\n", 1, 2,
         "не указан блок для задержанных транзакций (операнд C)"},
        {"PRINT of an unknown class", " GENERATE 1\n PRINT 1,2,Z\n TERMINATE 1\n START 1\n", 1, 2,
         "PRINT: неизвестный вид объектов 'Z'"},
        {"PRINT without a class", " GENERATE 1\n PRINT 1,2\n TERMINATE 1\n START 1\n", 1, 2,
         "PRINT: не указан вид объектов"},
        {"PRINT with a fourth operand", " GENERATE 1\n PRINT 1,2,X,X\n TERMINATE 1\n START 1\n", 1, 2,
         "PRINT: лишние операнды"},
        {"ASSEMBLE count computed below 1", " GENERATE 1\n ASSEMBLE P1\n TERMINATE 1\n START 1\n", 2, 2,
         "ASSEMBLE: число транзакций должно быть не меньше 1, а вычислено 0"},
        {"SPLIT count computed negative", " GENERATE 1\n ASSIGN 1,-2\n SPLIT P1,K\nK TERMINATE 1\n START 1\n",
         2, 3, "SPLIT: отрицательное число копий -2"},
        {"SPLIT past the transaction limit", " GENERATE ,,,1\n SPLIT 2000000,K\nK TERMINATE 1\n START 1\n", 2,
         2, "превышен предел числа транзакций"},
        {"PRINT with the range upside down", " GENERATE 1\n PRINT 5,2,X\n TERMINATE 1\n START 1\n", 2, 2,
         "PRINT: верхний номер 2 меньше нижнего 5"},
        {"members that never meet",
         " GENERATE ,,,1\n SPLIT 1,K\nA MATCH B\n TERMINATE 1\nK TERMINATE\n"
         "B MATCH A\n TERMINATE 1\n START 1\n",
         2, 0, "список будущих событий пуст"},
    };
    // No entry above sets errors, so the number of ERROR records is left open here; a case that
    // must not echo further ones has to give it.
    checkErrorCases(cases);
}

// CLEAR forgets the members waiting at ASSEMBLE: the replication starts with no set half assembled.
void clearForgetsWaiting()
{
    // The parent ends the first run at 15 while its offspring still waits at ASSEMBLE 2. After
    // CLEAR the GENERATE makes its one transaction again and the same happens, so the block must
    // once more show one entry and one transaction staying. A member left over from the first run
    // could complete the pair instead.
    const gpss::RunResult r = gpss::runModel(" GENERATE 10,,,1\n SPLIT 1,K\n ADVANCE 5\n TERMINATE 1\nK "
                                             "ASSEMBLE 2\n SAVEVALUE OUT+,1\n TERMINATE\n"
                                             " START 1\n CLEAR\n START 1\n",
                                             "c.gps");
    const std::vector<std::string> all = lines(r.results);
    // The first report holds the very same BLOCK record, so a search from the top would prove
    // nothing about CLEAR. The search starts at the second report, and the test for second < 0 has
    // to come before the iterator is formed.
    const std::ptrdiff_t second = indexOf(all, record("REPORT|2"));
    if (r.exitCode != gpss::kExitOk || second < 0 ||
        std::find(all.begin() + second, all.end(), record("BLOCK|5|K|ASSEMBLE|1|1|0")) == all.end())
        fail("CLEAR empties the assembly waits", r.results);
}

} // namespace

int main()
{
    // The groups add to the one failure count in check_support.hpp and run on after a failure, so
    // one start shows the faults of all four.
    deterministicModels();
    printOutput();
    errors();
    clearForgetsWaiting();
    if (failures == 0)
        std::printf("all assembly tests passed\n");
    // The exit code tells the caller the outcome without reading the FAIL lines.
    return failures == 0 ? 0 : 1;
}
