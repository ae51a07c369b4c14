// Retry lists: every model gives the same report.gps, and a watched run the same events, as with the
// plain loop that retries each refused transaction at every scan (runModel's retryLists off).
#include "check_support.hpp"
#include "model_run.hpp"
#include "run_observer.hpp"
#include "transaction.hpp"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace gpss_test;

namespace {

// The report without its END record, which holds the run's duration.
std::string withoutEnd(const std::string &results)
{
    // Rebuilt line by line, each ended by a newline, so both reports of a comparison are in the
    // same form.
    std::string out;
    for (const std::string &line : lines(results)) {
        // rfind with position 0 tests only the start of the line. The tab belongs to the test: a
        // record whose name merely begins with END stays in.
        if (line.rfind("END\t", 0) != 0)
            out += line + "\n";
    }
    return out;
}

// The first line where two reports differ, for the failure message.
std::string firstDifference(const std::string &a, const std::string &b)
{
    const std::vector<std::string> la = lines(a), lb = lines(b);
    // Runs to the end of the longer report, so extra lines at the end of one count as a
    // difference.
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        // Stands in for a line the shorter report lacks: with 3 lines against 2, the third step
        // compares the real line with "(none)".
        const std::string x = i < la.size() ? la[i] : "(none)";
        const std::string y = i < lb.size() ? lb[i] : "(none)";
        if (x != y)
            return "line " + std::to_string(i + 1) + ": lists \"" + x + "\", plain \"" + y + "\"";
    }
    // Reached when the texts are equal, which happens in compareWithPlain() when only the exit
    // codes differ.
    return "same";
}

// Records every attempt, every end of a move and every clock step of a watched run.
class Recorder : public gpss::RunObserver
{
public:
    // Outlives the run: detach() leaves it alone, and compareWithPlain() reads it after runModel()
    // has returned.
    std::vector<std::string> events;

    // Sets up the observer for the engine about to run. stopAt_ needs one entry for each block of
    // this model, so it is sized here, where the model is known.
    void attach(gpss::Engine &engine) override
    {
        engine_ = &engine;
        stopAt_.assign(engine.model().blocks.size(), 0);
        pauseAt_ = 0; // every attempt and move is reported
        sampling_ = true;
    }
    // The engine is not owned. add() reads the clock through this pointer, so no event may be
    // recorded after this call.
    void detach() override { engine_ = nullptr; }
    // Called before the outcome is known, so refused attempts are recorded too. A retry that the
    // lists make too often, too seldom or out of turn changes the event sequence even when the
    // report stays the same.
    void beforeAttempt(const gpss::Xact &x, std::int32_t block) override
    {
        add("try " + std::to_string(x.number) + " " + std::to_string(block));
    }
    void afterMove(const gpss::Xact &x) override
    {
        add("moved " + std::to_string(x.number) + " " + std::to_string(x.current));
    }
    void clockDone() override { add("clock"); }

private:
    // Puts the clock in front, so an attempt by transaction 4 at block 2 at time 37 reads "37 try
    // 4 2", and the same attempt at another time is a difference.
    void add(const std::string &what)
    {
        if (events.size() < kMaxEvents)
            events.push_back(std::to_string(engine_->span().clock) + " " + what);
    }
    // Bounds the memory of a long run. Later events are dropped without a sign, so the comparison
    // then covers the first 200000 of each run.
    static constexpr std::size_t kMaxEvents = 200000;
    gpss::Engine *engine_ = nullptr;
};

// One model against the oracle: report.gps, and with `watched` the events of a watched run too.
void compareWithPlain(const std::string &name, const std::string &model, bool watched)
{
    // The last argument switches the retry lists on; the run below differs in nothing else.
    const gpss::RunResult lists = gpss::runModel(model, "m.gps", {}, nullptr, nullptr, true);
    const gpss::RunResult plain = gpss::runModel(model, "m.gps", {}, nullptr, nullptr, false);
    // Tested first, because a model that fails to compile gives the same errors both ways and
    // would pass as equal.
    if (lists.exitCode == gpss::kExitModelErrors) {
        fail(name, "the model does not compile:\n" + model + lists.results);
        return;
    }
    // Exit codes count as well: a model that stops with a run error passes if both loops stop with
    // the same code and the same output.
    if (lists.exitCode != plain.exitCode || withoutEnd(lists.results) != withoutEnd(plain.results)) {
        fail(name, "report.gps differs from the plain loop's, " +
                       firstDifference(withoutEnd(lists.results), withoutEnd(plain.results)) + "\n" + model);
        return;
    }
    if (!watched)
        return;
    // The runs above had no observer, so the watched comparison needs two more, each with a
    // recorder of its own.
    Recorder withLists, withPlain;
    gpss::runModel(model, "m.gps", {}, nullptr, &withLists, true);
    gpss::runModel(model, "m.gps", {}, nullptr, &withPlain, false);
    // Compares content and order, so two transactions retried in swapped order fail here even if
    // the totals agree.
    if (withLists.events != withPlain.events)
        fail(name, "the watched run's events differ from the plain loop's");
}

std::string readFile(const std::filesystem::path &path)
{
    // Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an
    // empty text, which has no START and so is reported as not compiling.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The examples and the GPSS test models.
void modelFiles()
{
    int seen = 0;
    // Both folder names are macros set outside the source. Subfolders are not entered, and a
    // folder that does not exist makes directory_iterator throw.
    for (const char *folder : {ZELVAR_GPSS_EXAMPLES, ZELVAR_GPSS_TEST_MODELS}) {
        for (const auto &entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".gps")
                continue;
            ++seen;
            compareWithPlain(entry.path().filename().string(), readFile(entry.path()), true);
        }
    }
    // Guards against passing with nothing compared, for instance when a folder is empty or the
    // files have moved.
    if (seen < 10)
        fail("model files", "only " + std::to_string(seen) + " models found in the examples and test models");
}

// Small models that wait on one entity: each kind of read, the clock, random numbers, computed entities.
struct WaitCase
{
    const char *name;
    const char *model;
};

void waitCases()
{
    // In the case of a waiter's own move, the first transaction finds N$SV = 0, gets P1 = 2,
    // raises GO to 1 and waits. The second finds N$SV = 1, gets P1 = 5 and raises GO to 2, which
    // frees the first just before it starts waiting itself. A list that woke waiters only for
    // changes made by non-waiting transactions would miss this.
    const std::vector<WaitCase> cases = {
        {"savevalue, woken by the setter",
         " GENERATE 1,,,20\n TEST E X$GO,1\n TERMINATE\n GENERATE 37\n SAVEVALUE GO,1\n TERMINATE\n"
         " GENERATE 5\n TERMINATE 1\n START 20\n"},
        {"logic switch with priorities",
         " GENERATE 3,2,,,1\n GATE LS SW\n ADVANCE 2\n TERMINATE\n GENERATE 4,3,,,2\n GATE LR SW\n "
         "TERMINATE\n"
         " GENERATE 11\n LOGIC I SW\n TERMINATE\n GENERATE 100\n TERMINATE 1\n START 5\n"},
        {"block count and clock",
         " GENERATE 3\nA ADVANCE 1\n TEST GE N$A,W$B\n TERMINATE\n GENERATE 7\nB TEST G C1,40\n TERMINATE\n"
         " GENERATE 100\n TERMINATE 1\n START 2\n"},
        {"TRANSFER BOTH over a facility and a storage",
         "STO STORAGE 2\n GENERATE 2,1\n TRANSFER BOTH,F,S\nF SEIZE FAC\n ADVANCE 5\n RELEASE FAC\n "
         "TERMINATE\n"
         "S ENTER STO\n ADVANCE 7\n LEAVE STO\n TERMINATE\n GENERATE 100\n TERMINATE 1\n START 3\n"},
        {"random and computed conditions stay on the CEC",
         " GENERATE 2\n TEST G RN1,900\n ASSIGN 1,1\n GATE LS P1\n TERMINATE\n GENERATE 9\n LOGIC I 1\n "
         "TERMINATE\n"
         " GENERATE 100\n TERMINATE 1\n START 3\n"},
        {"variable, boolean variable and function over the entities",
         "SUM VARIABLE X$GO+Q$LINE\nOK BVARIABLE LS$SW'AND'FNU$FAC\nSTEP FUNCTION X$GO,D3\n1,10/3,20/5,30\n"
         " GENERATE 3\n TEST GE V$SUM,4\n TEST E BV$OK,1\n TEST G FN$STEP,15\n TERMINATE\n"
         " GENERATE 5\n SAVEVALUE GO+,1\n QUEUE LINE\n SEIZE FAC\n ADVANCE 4\n RELEASE FAC\n DEPART LINE\n"
         " LOGIC I SW\n TERMINATE\n GENERATE 100\n TERMINATE 1\n START 3\n"},
        {"matrix, table and user chain",
         "MAT MATRIX ,2,2\nTAB TABLE X$GO,1,1,5\n GENERATE 3\n TEST GE MX$MAT(1,2),3\n TEST G TC$TAB,4\n"
         " TEST L CH$UCH,3\n TERMINATE\n GENERATE 7\n MSAVEVALUE MAT+,1,2,1\n TABULATE TAB\n LINK UCH,FIFO\n"
         " GENERATE 11\n UNLINK UCH,OUT,1\n TERMINATE\nOUT TERMINATE\n GENERATE 100\n TERMINATE 1\n START "
         "3\n"},
        {"time averages and RESET between runs",
         "STO STORAGE 2\n GENERATE 4\n TEST G FR$FAC,400\n TEST L SR$STO,600\n TEST GE QA$LINE,1\n "
         "TERMINATE\n"
         " GENERATE 6\n QUEUE LINE\n ENTER STO\n SEIZE FAC\n ADVANCE 5\n RELEASE FAC\n LEAVE STO\n DEPART "
         "LINE\n"
         " TERMINATE\n GENERATE 100\n TERMINATE 1\n START 2\n RESET\n START 2\n CLEAR\n START 1\n"},
        {"a waiter's own move changes what the earlier ones wait for",
         "NEED VARIABLE N$SV*3+2\n GENERATE 5,,,2\n ASSIGN 1,V$NEED\nSV SAVEVALUE GO+,1\n TEST E X$GO,P1\n"
         " TERMINATE\n GENERATE 100\n TERMINATE 1\n START 1\n"},
        {"a preemption sets the parameter a waiting owner tests",
         " GENERATE 10,,,1\n ASSIGN 1,5\n SEIZE FAC\n TEST E P1,0\n RELEASE FAC\n TERMINATE\n"
         " GENERATE 13,,,1,5\n PREEMPT FAC,PR,,1\n ADVANCE 2\n RETURN FAC\n TERMINATE\n"
         " GENERATE 100\n TERMINATE 1\n START 1\n"},
        {"a control statement between runs changes what waiters read",
         "STO STORAGE 1\n GENERATE ,,,1\n ENTER STO\n TERMINATE\n GENERATE ,,,3\n GATE SNF STO\n SAVEVALUE "
         "GO+,1\n"
         " TERMINATE\n GENERATE 10\n TEST E X$GO,0,DONE\n TERMINATE 1\nDONE TERMINATE 1\n START 1\n"
         "STO STORAGE 2\n START 1\n"},
        {"preempted owner waiting at a TEST",
         " GENERATE 10,,,3\n SEIZE FAC\n TEST E X$GO,1\n ADVANCE 3\n RELEASE FAC\n TERMINATE\n"
         " GENERATE 7,,,,5\n PREEMPT FAC,PR,AWAY,1\n ADVANCE 2\n RETURN FAC\n TERMINATE\n"
         "AWAY TEST E P1,0\n TERMINATE\n GENERATE 25\n SAVEVALUE GO,1\n TERMINATE\n GENERATE 100\n TERMINATE "
         "1\n"
         " START 1\n"},
    };
    for (const WaitCase &c : cases)
        compareWithPlain(c.name, c.model, true);
}

// Random models of waiting conditions, against the plain loop.
class ModelMaker
{
public:
    // The seed fixes the whole series of models, so a failing one comes back on the next run.
    // Distributions differ between standard libraries, so the series may too.
    explicit ModelMaker(unsigned seed) : random_(seed) {}

    // Text and labels start afresh for each model, but random_ runs on, so successive calls give
    // different models.
    std::string make()
    {
        out_.str({});
        label_ = 0;
        out_ << "STO STORAGE " << pick(1, 3) << "\n";
        out_ << "MAT MATRIX ,2,2\nTAB TABLE X$GO,0,1,5\nSUM VARIABLE X$GO+Q$LINE-W$HOLD\n";
        out_ << "OK BVARIABLE LS$SW'OR'FNU$FAC\nSTEP FUNCTION X$GO,D3\n-1,5/1,10/3,20\n";
        // A discrete function of a random number: -1, 0, 1 and 2 with a quarter each.
        out_ << "PICK FUNCTION RN2,D4\n.25,-1/.5,0/.75,1/1,2\n";
        // n is drawn once, before the loop, so the count does not change while the statements are
        // written.
        for (int i = 0, n = pick(2, 5); i < n; ++i)
            changer();
        for (int i = 0, n = pick(1, 4); i < n; ++i)
            waiter();
        // Written in every model, since SUM, some conditions and the TRANSFER ,HOLD of changers
        // and waiters refer to it.
        out_ << "HOLD ADVANCE " << pick(0, 3) << "\n TERMINATE\n";
        // The timer ends the run: with an interval of 50 and START 4 the clock stops at 200,
        // whatever is still waiting.
        out_ << " GENERATE " << pick(50, 300) << "\n TERMINATE 1\n START " << pick(1, 4) << "\n";
        if (pick(0, 2) == 0)
            out_ << " RESET\n START 2\n";
        if (pick(0, 3) == 0)
            out_ << " CLEAR\n START 1\n";
        return out_.str();
    }

private:
    // Both ends are included, so pick(0, 2) == 0 holds one time in three.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string label() { return "L" + std::to_string(++label_); }
    void generate()
    {
        out_ << " GENERATE " << pick(1, 12) << "," << pick(0, 1) << ",,," << pick(0, 2) << "\n";
    }

    // Writes one stream of transactions that alters something the conditions in waiter() read.
    // Kinds that leave the switch with break share the TERMINATE at the end; those that return
    // have already closed their own path.
    void changer()
    {
        generate();
        switch (pick(0, 9)) {
        case 0:
            out_ << " SAVEVALUE GO+,1\n";
            break;
        case 1:
            out_ << " SAVEVALUE GO-,1\n";
            break;
        case 2:
            out_ << " ASSIGN 1,FN$PICK\n SAVEVALUE GO,P1\n";
            break;
        case 3:
            // Flips switch 1 as well, because GATE LS P2 in waiter() names its switch by number
            // and P2 is often 1.
            out_ << " LOGIC I SW\n LOGIC I 1\n";
            break;
        case 4:
            out_ << " SEIZE FAC\n ADVANCE " << pick(1, 8) << "\n RELEASE FAC\n";
            break;
        case 5:
            out_ << " ENTER STO\n ADVANCE " << pick(1, 8) << "\n LEAVE STO\n";
            break;
        case 6:
            out_ << " QUEUE LINE\n ADVANCE " << pick(0, 6) << "\n DEPART LINE\n";
            break;
        case 7:
            out_ << " MSAVEVALUE MAT+,1,2,1\n TABULATE TAB\n";
            break;
        case 8:
            out_ << " PRIORITY " << pick(0, 3) << "\n TRANSFER ,HOLD\n";
            return;
        default: {
            // Taken once and kept, as UNLINK and the block it sends to must carry the same label.
            // The second GENERATE frees one linked transaction at a time.
            const std::string out = label();
            out_ << " LINK UCH,FIFO\n GENERATE " << pick(5, 20) << "\n UNLINK UCH," << out
                 << ",1\n TERMINATE\n"
                 << out << " TERMINATE\n";
            return;
        }
        }
        out_ << " TERMINATE\n";
    }

    // Writes one stream that meets one or two conditions in a row, or a TRANSFER BOTH that has two
    // ways on. Its transactions may wait until the run ends.
    void waiter()
    {
        static const char *const conditions[] = {
            "TEST E X$GO,1",     "TEST G X$GO,2",     "TEST LE X$GO,-1",      "GATE LS SW",
            "GATE LR SW",        "GATE U FAC",        "GATE NU FAC",          "GATE SE STO",
            "GATE SNF STO",      "GATE SF STO",       "TEST G Q$LINE,1",      "TEST GE FC$FAC,5",
            "TEST G FR$FAC,300", "TEST L SR$STO,500", "TEST GE N$HOLD,9",     "TEST L W$HOLD,2",
            "TEST E V$SUM,2",    "TEST E BV$OK,0",    "TEST G FN$STEP,10",    "TEST G C1,150",
            "TEST GE M1,7",      "TEST G RN1,700",    "TEST E MX$MAT(1,2),4", "TEST GE TC$TAB,3",
            "TEST G CH$UCH,1",   "GATE LS P2",        "TEST G QA$LINE,0",     "TEST E X$GO,P2",
            "GATE FV FAC",       "TEST LE PR,X$GO"};
        generate();
        // P2 is set before the conditions, two of which read it: either 1, or a value from -1 to
        // 2.
        out_ << (pick(0, 1) == 0 ? " ASSIGN 2,1\n" : " ASSIGN 2,FN$PICK\n");
        // A waiter that changes what it waits for, so the waiters before it are due again.
        static const char *const ownChanges[] = {"", "", " SAVEVALUE GO+,1\n", " SAVEVALUE GO,P2\n",
                                                 " LOGIC I SW\n"};
        out_ << ownChanges[pick(0, 4)];
        // Computed from the table, so a condition added there is drawn without further change.
        const int kinds = static_cast<int>(sizeof conditions / sizeof conditions[0]);
        // One waiter in five tries the SEIZE first and the condition second, so it can be waiting
        // on two different entities at once.
        if (pick(0, 4) == 0) {
            const std::string a = label(), b = label();
            out_ << " TRANSFER BOTH," << a << "," << b << "\n"
                 << a << " SEIZE FAC\n ADVANCE " << pick(1, 5) << "\n RELEASE FAC\n TERMINATE\n"
                 << b << " " << conditions[pick(0, kinds - 1)] << "\n TERMINATE\n";
            return;
        }
        for (int i = 0, n = pick(1, 2); i < n; ++i)
            out_ << " " << conditions[pick(0, kinds - 1)] << "\n";
        // Passing through HOLD changes N$HOLD and W$HOLD, so a waiter that gets through can wake
        // others.
        out_ << " TRANSFER ,HOLD\n";
    }

    std::mt19937 random_;
    std::ostringstream out_;
    int label_ = 0;
};

void randomModels()
{
    ModelMaker maker(20261218);
    // Every tenth model, 30 of the 300, is also compared event by event, which costs two more runs
    // each.
    for (int i = 0; i < 300; ++i)
        compareWithPlain("random model " + std::to_string(i), maker.make(), i % 10 == 0);
}

} // namespace

int main()
{
    // The three groups run even if an earlier one has failures; the count is looked at only after
    // the last.
    modelFiles();
    waitCases();
    randomModels();
    if (failures != 0) {
        std::printf("%d failure(s)\n", failures);
        return 1;
    }
    std::printf("retry list tests passed\n");
    return 0;
}
