// Facilities taken away and given back (PREEMPT, RETURN, FUNAVAIL, FAVAIL) and storages made
// unavailable (SUNAVAIL, SAVAIL): small models run in-process, with who holds what when pinned by the
// clock times the transactions write into savevalues.
#include "check_support.hpp"
#include "model_run.hpp"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace gpss_test;

namespace {

// One small model and the report lines it must produce. exactModels() runs the model and looks for
// each record in the report text; whatever else the report holds is left unchecked, so a case
// fails only on a record it names or on a run that does not end with kExitOk.
struct ModelCase
{
    // Given to fail() with each failure of the case. It should state the rule being tested,
    // because the rest of the message is only the exit code or the record and the raw report.
    const char *name;
    // The whole GPSS source, one statement a line. Transactions meet through their start delays:
    // GENERATE ,,30,1,5 makes one transaction at clock 30 with priority 5, and GENERATE ,,0,1
    // makes one at 0. Who holds the facility at a given time follows from these delays, the
    // priorities and the ADVANCE times, so changing one of them means working out the clock values
    // in records again.
    const char *model;
    // Fields are parted by '|' here and go through record() before they are compared. An empty
    // field must keep its place: FACILITY|MACH|2|1.000000|60.000000|1||0|0|0|0 has nothing after
    // the availability 1 because nobody owns the facility at the end. Without the doubled bar all
    // later fields would shift by one.
    std::vector<const char *> records; // lines that must be in report.gps
};

// FACILITY records: name, ENTRIES, UTIL., AVE. TIME, AVAILABLE, OWNER, PEND, INTER, RETRY, DELAY.
void exactModels()
{
    // Expected values are worked out from the timelines. In the first case the job has done 30 of
    // its 100 when PREEMPT takes MACH, so operand D = 1 puts 70 into its P1. The breakdown holds
    // the machine for 20 and returns it at 50, and the job ends at 50 + 70 = 120. MACH was busy
    // for all 120 with 2 entries, hence utilization 1.000000 and average time 120 / 2 = 60.
    // Getting the facility back is not an entry; counted as one, it would make 3 entries and an
    // average of 40.
    const std::vector<ModelCase> cases = {
        {"interrupt mode: the owner is held with its remaining time and resumes after RETURN",
         // The job starts 100 at 0, loses the machine 30..50 and ends at 120 with 70 left at 30.
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n SAVEVALUE DONE,AC1\n"
         " SAVEVALUE LEFT,P1\n TERMINATE 1\n"
         " GENERATE ,,30,1,5\n PREEMPT MACH,,,1\n SAVEVALUE INTER,FI$MACH\n ADVANCE 20\n RETURN MACH\n"
         " SAVEVALUE FIXED,AC1\n SAVEVALUE AFTER,FI$MACH\n TERMINATE 0\n"
         " GENERATE ,,35,1\n GATE I MACH\n SAVEVALUE SAWI,AC1\n GATE NI MACH\n SAVEVALUE SAWNI,AC1\n"
         " TERMINATE 0\n START 1\n",
         {"CLOCK|0|120|21|1|0|1000000", "FACILITY|MACH|2|1.000000|60.000000|1||0|0|0|0",
          "SAVEVALUE|DONE|0|120", "SAVEVALUE|LEFT|0|70", "SAVEVALUE|FIXED|0|50", "SAVEVALUE|INTER|0|1",
          "SAVEVALUE|AFTER|0|0", "SAVEVALUE|SAWI|0|35", "SAVEVALUE|SAWNI|0|50"}},
        {"interrupt mode: a second preemptor waits on the pending chain and goes before the preempted one",
         // Job 0..10 and 50..140; first breakdown 10..30; the second (at 15) 30..50.
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n SAVEVALUE JOB,AC1\n TERMINATE 0\n"
         " GENERATE ,,10,1\n PREEMPT MACH\n ADVANCE 20\n RETURN MACH\n SAVEVALUE B1,AC1\n TERMINATE 0\n"
         " GENERATE ,,15,1\n PREEMPT MACH\n ADVANCE 20\n RETURN MACH\n SAVEVALUE B2,AC1\n TERMINATE 0\n"
         " GENERATE ,,20,1\n TERMINATE 1\n GENERATE ,,200,1\n TERMINATE 1\n START 1\n START 1\n",
         {"FACILITY|MACH|2|1.000000|10.000000|1|2|1|1|0|0", "BLOCK|14||PREEMPT|0|0|1", "CEC|3|0|15|3|13|14|",
          "FACILITY|MACH|3|0.700000|46.666667|1||0|0|0|0", "SAVEVALUE|JOB|0|140", "SAVEVALUE|B1|0|30",
          "SAVEVALUE|B2|0|50"}},
        {"priority mode: a lower owner is preempted; an owner of equal or higher priority makes it wait",
         // Job (priority 5) 0..20 and 30..110; LOW (3) waits from 10 and serves 110..120; HIGH (9) 20..30.
         " GENERATE ,,0,1,5\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n SAVEVALUE JOB,AC1\n TERMINATE 0\n"
         " GENERATE ,,10,1,3\n PREEMPT MACH,PR\n ADVANCE 10\n RETURN MACH\n SAVEVALUE LOW,AC1\n TERMINATE 0\n"
         " GENERATE ,,20,1,9\n PREEMPT MACH,PR\n ADVANCE 10\n RETURN MACH\n SAVEVALUE HIGH,AC1\n TERMINATE "
         "0\n"
         " GENERATE ,,25,1\n TERMINATE 1\n GENERATE ,,200,1\n TERMINATE 1\n START 1\n START 1\n",
         {"FACILITY|MACH|2|1.000000|12.500000|1|3|0|1|0|1", "SAVEVALUE|JOB|0|110", "SAVEVALUE|LOW|0|120",
          "SAVEVALUE|HIGH|0|30", "FACILITY|MACH|3|0.600000|40.000000|1||0|0|0|0"}},
        {"priority mode: an owner of equal priority makes the preemptor wait until it is done",
         " GENERATE ,,0,1,5\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n TERMINATE 0\n"
         " GENERATE ,,10,1,5\n PREEMPT MACH,PR\n SAVEVALUE GOT,AC1\n RETURN MACH\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|GOT|0|100"}},
        {"priority mode: a waiting preemptor above the owner takes the facility when it changes hands",
         // L (0) 0..10 and 30..120; H1 (1) 10..20; H2 (1) waits from 15 behind H1 and takes the
         // facility at 20, when it would go back to L; later arrivals of L's class do not overtake it.
         " GENERATE ,,0,1,0\n SEIZE CPU\n ADVANCE 100\n RELEASE CPU\n SAVEVALUE LDONE,AC1\n TERMINATE 0\n"
         " GENERATE ,,10,1,1\n PREEMPT CPU,PR\n ADVANCE 10\n RETURN CPU\n SAVEVALUE H1DONE,AC1\n TERMINATE "
         "0\n"
         " GENERATE ,,15,1,1\n PREEMPT CPU,PR\n SAVEVALUE H2START,AC1\n ADVANCE 10\n RETURN CPU\n"
         " SAVEVALUE H2DONE,AC1\n TERMINATE 0\n"
         " GENERATE ,,18,1,0\n SEIZE CPU\n SAVEVALUE LATE,AC1\n RELEASE CPU\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|H1DONE|0|20", "SAVEVALUE|H2START|0|20", "SAVEVALUE|H2DONE|0|30", "SAVEVALUE|LDONE|0|120",
          "SAVEVALUE|LATE|0|120"}},
        {"priority mode: a waiting preemptor above the pending chain's transaction takes the facility from "
         "it",
         // L (0) 0..10, then held; I (9) 10..60; P (1) waits on the pending chain from 20 and gets the
         // facility at 60, when H (5), waiting since 30 behind I, takes it at once: H 60..70, P 70..90,
         // L back at 90 with 90 left.
         " GENERATE ,,0,1,0\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n SAVEVALUE LDONE,AC1\n TERMINATE 1\n"
         " GENERATE ,,10,1,9\n PREEMPT MACH\n ADVANCE 50\n RETURN MACH\n TERMINATE 0\n"
         " GENERATE ,,20,1,1\n PREEMPT MACH\n ADVANCE 20\n RETURN MACH\n SAVEVALUE PDONE,AC1\n TERMINATE 0\n"
         " GENERATE ,,30,1,5\n PREEMPT MACH,PR\n SAVEVALUE HSTART,AC1\n ADVANCE 10\n RETURN MACH\n"
         " SAVEVALUE HDONE,AC1\n TERMINATE 0\n START 1\n",
         {"SAVEVALUE|HSTART|0|60", "SAVEVALUE|HDONE|0|70", "SAVEVALUE|PDONE|0|90", "SAVEVALUE|LDONE|0|180"}},
        {"an owner waiting at MATCH is taken out of the wait when it is sent to C",
         // The owner waits at its own MATCH from 0; at 10 it loses the machine and goes to AWAY.
         " GENERATE ,,0,1\n SEIZE MACH\n WAIT MATCH WAIT\n TERMINATE 0\n AWAY SAVEVALUE GONE,AC1\n"
         " TERMINATE 0\n GENERATE ,,10,1\n PREEMPT MACH,,AWAY,,RE\n ADVANCE 5\n RETURN MACH\n TERMINATE 0\n"
         " GENERATE ,,30,1\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|GONE|0|10", "BLOCK|3|WAIT|MATCH|1|0|0", "BLOCK|5|AWAY|SAVEVALUE|1|0|0"}},
        {"nested preemption: each RETURN gives the facility back to the one it was taken from",
         // A 0..10 and 70..160; B 10..20 and 30..70; C 20..30.
         " GENERATE ,,0,1,1\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n SAVEVALUE A,AC1\n TERMINATE 1\n"
         " GENERATE ,,10,1,2\n PREEMPT MACH,PR\n ADVANCE 50\n RETURN MACH\n SAVEVALUE B,AC1\n TERMINATE 0\n"
         " GENERATE ,,20,1,3\n PREEMPT MACH,PR\n ADVANCE 10\n RETURN MACH\n SAVEVALUE C,AC1\n"
         " TERMINATE 0\n START 1\n",
         {"SAVEVALUE|A|0|160", "SAVEVALUE|B|0|70", "SAVEVALUE|C|0|30",
          "FACILITY|MACH|3|1.000000|53.333333|1||0|0|0|0"}},
        {"C and RE: the preempted owner goes to C with its remaining time and loses the facility",
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n TERMINATE 1\n"
         "AWAY SAVEVALUE REM,P2\n SAVEVALUE AT,AC1\n TERMINATE 0\n"
         " GENERATE ,,40,1\n PREEMPT MACH,,AWAY,2,RE\n ADVANCE 10\n RETURN MACH\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|REM|0|60", "SAVEVALUE|AT|0|40", "CLOCK|0|50|13|1|0|1000000",
          "FACILITY|MACH|2|1.000000|25.000000|1||0|0|0|0", "BLOCK|4||RELEASE|0|0|0"}},
        {"C without RE: the preempted one goes to C, is held in ADVANCE until it has the facility back",
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n TERMINATE 1\n"
         "BACK SAVEVALUE REM,P2\n ADVANCE P2\n RELEASE MACH\n SAVEVALUE DONE,AC1\n TERMINATE 1\n"
         " GENERATE ,,40,1\n PREEMPT MACH,,BACK,2\n ADVANCE 10\n RETURN MACH\n TERMINATE 0\n START 1\n",
         {"SAVEVALUE|REM|0|60", "SAVEVALUE|DONE|0|110", "FACILITY|MACH|2|1.000000|55.000000|1||0|0|0|0"}},
        {"a preempted transaction that RELEASEs the facility gives up its claim",
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\n TERMINATE 0\n"
         "GIVE RELEASE MACH\n SAVEVALUE G,AC1\n TERMINATE 0\n"
         " GENERATE ,,40,1\n PREEMPT MACH,,GIVE\n ADVANCE 10\n RETURN MACH\n SAVEVALUE F,F$MACH\n"
         " TERMINATE 1\n START 1\n",
         {"SAVEVALUE|G|0|40", "SAVEVALUE|F|0|0", "FACILITY|MACH|2|1.000000|25.000000|1||0|0|0|0"}},
        {"a preempted transaction that leaves the model is not given the facility back",
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\nKILL TERMINATE 0\n"
         " GENERATE ,,10,1\n PREEMPT MACH,,KILL\n ADVANCE 10\n RETURN MACH\n TERMINATE 0\n"
         " GENERATE ,,30,1\n SEIZE MACH\n SAVEVALUE GOT,AC1\n RELEASE MACH\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|GOT|0|30", "FACILITY|MACH|3|0.666667|6.666667|1||0|0|0|0"}},
        {"FUNAVAIL preempts the owner, the waiting wait, FAVAIL gives the facility back",
         // Job 1 0..20 and 50..130, job 2 waits from 5 and serves 130..230.
         " GENERATE 5,,0,2\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n ASSIGN 1,XN1\n SAVEVALUE P1,AC1\n "
         "TERMINATE 0\n"
         " GENERATE ,,20,1\n FUNAVAIL MACH\n SAVEVALUE V,FV$MACH\n GATE FNV MACH\n ADVANCE 30\n FAVAIL MACH\n"
         " GATE FV MACH\n TERMINATE 0\n"
         " GENERATE ,,30,1\n TERMINATE 1\n GENERATE ,,300,1\n TERMINATE 1\n START 1\n START 1\n",
         {"FACILITY|MACH|1|0.666667|20.000000|0||0|1|0|1", "SAVEVALUE|V|0|0", "SAVEVALUE|1|0|130",
          "SAVEVALUE|5|0|230", "FACILITY|MACH|2|0.666667|100.000000|1||0|0|0|0"}},
        {"FUNAVAIL CO: the owner keeps the facility, nobody new gets it until FAVAIL",
         " GENERATE 5,,0,2\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n ASSIGN 1,XN1\n SAVEVALUE P1,AC1\n "
         "TERMINATE 0\n"
         " GENERATE ,,20,1\n FUNAVAIL MACH,CO\n ADVANCE 130\n FAVAIL MACH\n TERMINATE 0\n"
         " GENERATE ,,300,1\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|1|0|100", "SAVEVALUE|4|0|250", "FACILITY|MACH|2|0.666667|100.000000|1||0|0|0|0"}},
        {"FUNAVAIL RE sends the owner to C with its remaining time; FAVAIL of an available one does nothing",
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n TERMINATE 0\n"
         "OUT SAVEVALUE REM,P3\n SAVEVALUE AT,AC1\n TERMINATE 0\n"
         " GENERATE ,,30,1\n FAVAIL MACH\n FUNAVAIL MACH,RE,OUT,3\n ADVANCE 10\n FAVAIL MACH\n FAVAIL MACH\n"
         " SAVEVALUE F,F$MACH\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|REM|0|70", "SAVEVALUE|AT|0|30", "SAVEVALUE|F|0|0",
          "FACILITY|MACH|1|0.750000|30.000000|1||0|0|0|0"}},
        // TRANSFER BOTH and ALL pass over a block that would refuse the transaction.
        {"TRANSFER BOTH passes over a SEIZE of an unavailable facility",
         " GENERATE ,,0,1\n FUNAVAIL FA\n TERMINATE 0\n GENERATE ,,5,1\n TRANSFER BOTH,A,B\n"
         "A SEIZE FA\n SAVEVALUE WENT,1\n RELEASE FA\n TERMINATE 1\nB SEIZE FB\n SAVEVALUE WENT,2\n"
         " RELEASE FB\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|WENT|0|2"}},
        {"TRANSFER ALL passes over a SEIZE of an unavailable facility",
         " GENERATE ,,0,1\n FUNAVAIL FA\n TERMINATE 0\n GENERATE ,,5,1\n TRANSFER ALL,A,B,3\n"
         "A SEIZE FA\n SAVEVALUE WENT,1\n TRANSFER ,DONE\nB SEIZE FB\n SAVEVALUE WENT,2\n"
         " RELEASE FB\nDONE TERMINATE 1\n START 1\n",
         {"SAVEVALUE|WENT|0|2"}},
        {"TRANSFER BOTH passes over an ENTER of an unavailable storage",
         "SA STORAGE 5\nSB STORAGE 5\n GENERATE ,,0,1\n SUNAVAIL SA\n TERMINATE 0\n GENERATE ,,5,1\n"
         " TRANSFER BOTH,A,B\nA ENTER SA\n SAVEVALUE WENT,1\n TERMINATE 1\nB ENTER SB\n SAVEVALUE WENT,2\n"
         " TERMINATE 1\n START 1\n",
         {"SAVEVALUE|WENT|0|2"}},
        {"TRANSFER BOTH passes over a SEIZE of a preempted facility",
         " GENERATE ,,0,1\n SEIZE FA\n ADVANCE 100\n RELEASE FA\n TERMINATE 0\n"
         " GENERATE ,,5,1\n PREEMPT FA\n ADVANCE 100\n RETURN FA\n TERMINATE 0\n"
         " GENERATE ,,10,1\n TRANSFER BOTH,A,B\nA SEIZE FA\n SAVEVALUE WENT,1\n RELEASE FA\n TERMINATE 1\n"
         "B SEIZE FB\n SAVEVALUE WENT,2\n RELEASE FB\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|WENT|0|2"}},
        {"TRANSFER BOTH passes over a PREEMPT that an owner of higher priority refuses",
         " GENERATE ,,0,1,9\n SEIZE FA\n ADVANCE 100\n RELEASE FA\n TERMINATE 0\n"
         " GENERATE ,,10,1\n TRANSFER BOTH,A,B\nA PREEMPT FA,PR\n SAVEVALUE WENT,1\n RETURN FA\n TERMINATE "
         "1\n"
         "B SEIZE FB\n SAVEVALUE WENT,2\n RELEASE FB\n TERMINATE 1\n START 1\n",
         {"SAVEVALUE|WENT|0|2"}},
        {"FUNAVAIL and FAVAIL over a range of numbered facilities",
         " GENERATE ,,0,1\n FUNAVAIL 1-3\n SAVEVALUE V,FV2\n FAVAIL 2-3\n SAVEVALUE W,FV3\n TERMINATE 1\n "
         "START 1\n",
         {"SAVEVALUE|V|0|0", "SAVEVALUE|W|0|1", "FACILITY|1|0|0.000000|0.000000|0||0|0|0|0",
          "FACILITY|2|0|0.000000|0.000000|1||0|0|0|0"}},
        {"SUNAVAIL: those in the storage stay, ENTER waits until SAVAIL; GATE SV, SNV and SV",
         "S STORAGE 2\n GENERATE 20,,0,2\n ENTER S\n ADVANCE 100\n LEAVE S\n ASSIGN 1,XN1\n SAVEVALUE "
         "P1,AC1\n TERMINATE 0\n"
         " GENERATE ,,10,1\n SUNAVAIL S\n SAVEVALUE V,SV$S\n ADVANCE 40\n SAVAIL S\n TERMINATE 0\n"
         " GENERATE ,,30,1\n GATE SV S,NOTAV\n TERMINATE 0\nNOTAV SAVEVALUE NOTAV,AC1\n GATE SNV S\n"
         " TERMINATE 0\n GENERATE ,,40,1\n TERMINATE 1\n GENERATE ,,300,1\n TERMINATE 1\n START 1\n START "
         "1\n",
         {"STORAGE|S|2|1|0|1|1|0|1.000000|0.500000|0|1", "SAVEVALUE|V|0|0", "SAVEVALUE|NOTAV|0|30",
          "SAVEVALUE|1|0|100", "SAVEVALUE|6|0|150"}},
    };
    // Each case gets its own run, and a failing one does not stop the next. In the nested case A
    // is cut at 10 with 90 left and B at 20 with 40 left; C returns the facility at 30, so B runs
    // 30..70 and A 70..160. If C's RETURN gave it to A instead, A would end at 120 and its
    // SAVEVALUE record would be missing.
    for (const ModelCase &c : cases) {
        // The source goes in as a string and the report comes back as text in results. The clock
        // values in it tell the modes apart. With FUNAVAIL CO the first job keeps MACH for 0..100,
        // and the second gets it only at FAVAIL, 20 + 130 = 150, ending at 250. With plain
        // FUNAVAIL the first job stops at 20 with 80 left, resumes at 50 and ends at 130, and the
        // second ends at 230.
        const gpss::RunResult r = gpss::runModel(c.model, "p.gps");
        // A run that ended with another exit code is reported once, with its output, and its
        // records are skipped. Otherwise each of them could add a failure that has the same cause.
        if (r.exitCode != gpss::kExitOk) {
            fail(c.name, "exit code " + std::to_string(r.exitCode) + "\n" + r.results);
            continue;
        }
        // A model with two START statements leaves both reports in results, so this list mixes
        // records of two moments. In the case with JOB, LOW and HIGH the first run stops at 25,
        // where 2 entries give an average time of 25 / 2 = 12.5. The second stops at 200 after 120
        // busy units and 3 entries: 120 / 200 = 0.6 and 120 / 3 = 40. Both FACILITY records are
        // looked up in the same list.
        const std::vector<std::string> all = lines(r.results);
        // Records are looked up one by one over the whole output, and each missing one is a
        // failure of its own. Their order in the case is therefore free, and nothing checks which
        // of two reports a record came from. Only its values tie it to a moment.
        for (const char *wanted : c.records) {
            // Reset for each record, so a match of the previous one cannot carry over.
            bool found = false;
            // The whole line must be equal, not a part of it: SAVEVALUE|WENT|0|2 is not met by a
            // value of 20. Numbers are compared as text, so 200 / 300 has to be written 0.666667,
            // with all six decimals. Once a line has matched, found stays true for the rest of the
            // scan.
            for (const std::string &line : all)
                found = found || line == record(wanted);
            // The full report goes into the message, because a missing record may well stand there
            // with another value, and the savevalues around it show at which clock time the
            // timeline went astray.
            if (!found)
                fail(c.name, std::string("missing record '") + wanted + "' in\n" + r.results);
        }
    }
}

// Models that must be refused or must stop with an error. They cover the ownership rules (RETURN
// and RELEASE need the owner, PREEMPT must not come from the owner, an owner may not leave the
// model) and wrong operands of PREEMPT, FUNAVAIL, SUNAVAIL, FAVAIL and GATE. exactModels() accepts
// only runs that end with kExitOk, so a rule whose breach stops the model belongs in this table.
void errors()
{
    const std::vector<ErrorCase> cases = {
        {"RETURN of a free facility", " GENERATE 1\n RETURN MACH\n TERMINATE 1\n START 1\n", 2, 2,
         "RETURN: транзакция 1 не владеет прибором 'MACH': прибор свободен"},
        {"RETURN by a transaction that does not own the facility",
         " GENERATE ,,,1\n SEIZE MACH\n ADVANCE 10\n TERMINATE 1\n GENERATE ,,5,1\n RETURN MACH\n"
         " TERMINATE 1\n START 2\n",
         2, 6, "RETURN: транзакция 2 не владеет прибором 'MACH': им владеет транзакция 1"},
        {"RELEASE by an owner removed with RE",
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\n RELEASE MACH\n TERMINATE 1\n"
         "AWAY RELEASE MACH\n TERMINATE 1\n GENERATE ,,40,1\n PREEMPT MACH,,AWAY,,RE\n ADVANCE 10\n"
         " RETURN MACH\n TERMINATE 0\n START 1\n",
         2, 6, "RELEASE: транзакция 1 не владеет прибором 'MACH': им владеет транзакция 2"},
        // A transaction may not leave the model while it owns a facility.
        {"TERMINATE of an owner", " GENERATE ,,,1\n SEIZE CPU\n TERMINATE 1\n START 1\n", 2, 3,
         "TERMINATE: транзакция 1 уходит из модели, владея прибором 'CPU'"},
        {"TERMINATE of an owner that took the facility by PREEMPT",
         " GENERATE ,,,1\n PREEMPT CPU\n TERMINATE 1\n START 1\n", 2, 3,
         "TERMINATE: транзакция 1 уходит из модели, владея прибором 'CPU'"},
        {"ASSEMBLE destroying a member that owns a facility",
         " GENERATE ,,,1\n SPLIT 1,K\nJ ASSEMBLE 2\n TERMINATE 1\nK SEIZE CPU\n TRANSFER ,J\n START 1\n", 2,
         3, "ASSEMBLE: транзакция 2 уходит из модели, владея прибором 'CPU'"},
        {"PREEMPT by the owner itself",
         " GENERATE ,,,1\n SEIZE MACH\n PREEMPT MACH\n TERMINATE 1\n START 1\n", 2, 3,
         "PREEMPT: транзакция 1 уже владеет прибором 'MACH'"},
        {"remaining time into a parameter out of range",
         " GENERATE ,,0,1\n SEIZE MACH\n ADVANCE 100\n TERMINATE 1\n GENERATE ,,5,1\n PREEMPT MACH,,,V$N\n"
         " TERMINATE 1\nN VARIABLE 200\n START 1\n",
         2, 6, "номер параметра 200 вне пределов"},
        {"PREEMPT with a wrong mode", " GENERATE 1\n PREEMPT MACH,XX\n TERMINATE 1\n START 1\n", 1, 2,
         "PREEMPT: режим 'XX' неверен (операнд B: PR или пусто)"},
        {"PREEMPT RE without a block for the preempted",
         " GENERATE 1\n PREEMPT MACH,PR,,,RE\n TERMINATE 1\n START 1\n", 1, 2, "с RE нужен блок"},
        {"PREEMPT with a wrong E", " GENERATE 1\n PREEMPT MACH,,L,,XX\nL TERMINATE 1\n START 1\n", 1, 2,
         "операнд E: RE или пусто"},
        {"FUNAVAIL modes for the preempted and the waiting are refused",
         " GENERATE 1\n FUNAVAIL MACH,,,,RE,L\nL TERMINATE 1\n START 1\n", 1, 2, "FUNAVAIL: операнды E-H"},
        {"FUNAVAIL CO with a block for the owner",
         " GENERATE 1\n FUNAVAIL MACH,CO,L\nL TERMINATE 1\n START 1\n", 1, 2, "с CO владелец не прерывается"},
        {"FUNAVAIL with a wrong mode", " GENERATE 1\n FUNAVAIL MACH,XX\n TERMINATE 1\n START 1\n", 1, 2,
         "FUNAVAIL: режим 'XX' неверен"},
        {"FUNAVAIL RE without a block", " GENERATE 1\n FUNAVAIL MACH,RE\n TERMINATE 1\n START 1\n", 1, 2,
         "с RE нужен блок для владельца"},
        {"SUNAVAIL over a range with an undefined storage",
         " STORAGE S1,2\n GENERATE 1\n SUNAVAIL 1-2\n TERMINATE 1\n START 1\n", 1, 3,
         "хранилище '2' не определено"},
        {"FAVAIL over a backward range", " GENERATE 1\n FAVAIL 3-1\n TERMINATE 1\n START 1\n", 1, 2,
         "неверный диапазон номеров '3-1'"},
        {"GATE with an unknown condition", " GENERATE 1\n GATE FX MACH\n TERMINATE 1\n START 1\n", 1, 2,
         "(U, NU, I, NI, FV, FNV, SE, SNE, SF, SNF, SV, SNV, LS, LR, M, NM)"},
        {"an unknown facility attribute", " GENERATE 1\n SAVEVALUE A,FX$MACH\n TERMINATE 1\n START 1\n", 1, 2,
         "неверный операнд 'FX$MACH'"},
    };
    checkErrorCases(cases);
}

} // namespace

int main()
{
    // The two groups share nothing but the failures count, so their order is free, and a failure
    // in this one does not keep errors() from running.
    exactModels();
    errors();
    if (failures == 0)
        std::printf("all preemption tests passed\n");
    // One failure or many give the same exit status 1; the details are in the messages fail() was
    // given.
    return failures == 0 ? 0 : 1;
}
