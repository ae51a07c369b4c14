// gpsspc.exe --session, driven through its pipes on small deterministic models whose figures are
// worked out by hand in the comments.
#include "groups.h"

#include "session_process.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Arrivals at 10, 20, 30, ..., each served 15 by MACH: departures at 25, 40, 55, 70, ... The
// queue LINE holds the ones waiting.
const char *kLine = "         GENERATE  10\n"   // line 1
                    "         QUEUE     LINE\n" // 2
                    "         SEIZE     MACH\n" // 3
                    "         DEPART    LINE\n" // 4
                    "         ADVANCE   15\n"   // 5
                    "         RELEASE   MACH\n" // 6
                    "         TERMINATE 1\n"    // 7
                    "         START     4\n"
                    "         END\n";

// Arrivals every 10 served 35: a delay chain builds up at MACH. (The queue lets each arrival leave
// GENERATE, so the next one is created while it waits.)
const char *kBusy = "         GENERATE  10\n"   // line 1
                    "         QUEUE     LINE\n" // 2
                    "         SEIZE     MACH\n" // 3
                    "         DEPART    LINE\n" // 4
                    "         ADVANCE   35\n"   // 5
                    "         RELEASE   MACH\n" // 6
                    "         TERMINATE 1\n"    // 7
                    "         START     5\n"
                    "         END\n";

// One transaction goes round LOOP three times at clock 0.
const char *kLoop = "         GENERATE  ,,,1\n"       // line 1
                    "LOOP     SAVEVALUE N+,1\n"       // 2
                    "         TEST GE   X$N,3,LOOP\n" // 3
                    "         TERMINATE 1\n"          // 4
                    "         START     1\n"
                    "         END\n";

// Runs for a long time: there is time to close the input while it runs.
const char *kLong = "         GENERATE  10\n"
                    "         ADVANCE   5\n"
                    "         TERMINATE 1\n"
                    "         START     1000000000\n"
                    "         END\n";

std::vector<std::int64_t> numbers(const JsonValue &array)
{
    std::vector<std::int64_t> out;
    for (const JsonValue &v : array.items)
        out.push_back(v.integer());
    return out;
}

std::string text(const std::vector<std::int64_t> &v)
{
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i)
        s += (i ? "," : "") + std::to_string(v[i]);
    return s + "]";
}

bool sameNumbers(Checker &c, const std::vector<std::int64_t> &got, const std::vector<std::int64_t> &expected,
                 const std::string &what)
{
    return c.check(got == expected, what + ": got " + text(got) + ", expected " + text(expected));
}

// A field of every block of a state event, in location order.
std::vector<std::int64_t> blockField(const JsonValue &state, const std::string &name)
{
    std::vector<std::int64_t> out;
    for (const JsonValue &b : state["blocks"].items)
        out.push_back(b[name].integer());
    return out;
}

std::vector<std::int64_t> chainNumbers(const JsonValue &chain)
{
    std::vector<std::int64_t> out;
    for (const JsonValue &x : chain["transactions"].items)
        out.push_back(x["number"].integer());
    return out;
}

const JsonValue &named(const JsonValue &list, const std::string &name)
{
    for (const JsonValue &item : list.items) {
        if (item["name"].text == name)
            return item;
    }
    static const JsonValue none;
    return none;
}

struct Stopped
{
    JsonValue stopped;
    JsonValue state;
};

// Waits for the run to stop and returns the stop and the state sent with it.
Stopped waitStopped(SessionProcess &s)
{
    Stopped r;
    r.stopped = s.waitFor("stopped");
    r.state = s.next("the state after 'stopped'");
    if (r.state["event"].text != "state")
        throw std::runtime_error("'stopped' not followed by 'state': " + s.lines().back());
    return r;
}

// Starts a session on `model` written to the sandbox and reads its first events up to the start stop.
Stopped start(SessionProcess &s, Checker &c)
{
    const JsonValue hello = s.next("the first event");
    c.check(hello["event"].text == "session" && hello["version"].integer() == 1,
            "the first event is 'session' with version 1: " + s.lines().front());
    Stopped first = waitStopped(s);
    c.check(first.stopped["reason"].text == "start", "the session starts paused (reason start)");
    return first;
}

std::filesystem::path modelIn(const Sandbox &box, const std::string &text)
{
    box.write("m.gps", text);
    return box.path("m.gps");
}

// step N: the block counts after N block entries, a refused SEIZE not counted.
void stepCounts(const Options &options, Checker &c)
{
    c.setContext("step");
    Sandbox box;
    modelIn(box, kLine);
    SessionProcess s(options.simulator, box, "m.gps");
    const Stopped first = start(s, c);
    c.check(first.state["clock"].integer() == 10, "the start stop is at the first arrival, clock 10");
    sameNumbers(c, blockField(first.state, "entries"), {0, 0, 0, 0, 0, 0, 0}, "entry counts at the start");

    // Transaction 1 enters GENERATE, QUEUE, SEIZE, DEPART, ADVANCE: it is on the future chain, and
    // the stop waits for the next attempt: transaction 2's GENERATE at 20.
    s.send("step 5");
    Stopped after = waitStopped(s);
    c.check(after.stopped["reason"].text == "step", "step 5 stops with reason step");
    c.check(after.stopped["line"].integer() == 1 && after.stopped["transaction"].integer() == 2 &&
                after.stopped["clock"].integer() == 20,
            "step 5 stops before GENERATE (line 1) with transaction 2 at 20: " +
                s.lines()[s.lines().size() - 2]);
    c.check(after.state["clock"].integer() == 20, "clock 20 after step 5");
    c.check(after.state["entries"].integer() == 5, "5 block entries after step 5");
    sameNumbers(c, blockField(after.state, "entries"), {1, 1, 1, 1, 1, 0, 0}, "entry counts after step 5");
    sameNumbers(c, blockField(after.state, "current"), {0, 0, 0, 0, 1, 0, 0}, "current counts after step 5");

    // Transaction 2 enters GENERATE and QUEUE and is refused by SEIZE (not an entry); at 25
    // transaction 1 enters RELEASE and TERMINATE and transaction 2 then enters SEIZE: 5 entries, and
    // the stop comes before it tries DEPART.
    s.send("step 5");
    after = waitStopped(s);
    c.check(after.state["clock"].integer() == 25, "clock 25 after the second step 5");
    c.check(after.stopped["line"].integer() == 4 && after.stopped["transaction"].integer() == 2,
            "the second step 5 stops before DEPART (line 4) with transaction 2: " +
                s.lines()[s.lines().size() - 2]);
    sameNumbers(c, blockField(after.state, "entries"), {2, 2, 2, 1, 1, 1, 1},
                "entry counts after 10 entries");
    sameNumbers(c, blockField(after.state, "current"), {0, 0, 1, 0, 0, 0, 0},
                "current counts after 10 entries");
    c.check(after.state["terminations"].integer() == 3, "one termination of four done");
    const JsonValue &active = after.state["active"];
    c.check(active["number"].integer() == 2 && active["line"].integer() == 3 &&
                active["nextLine"].integer() == 4 && active["mark"].integer() == 20,
            "the active transaction is 2, in SEIZE (line 3), next DEPART, marked at 20");
    s.send("halt");
    s.waitFor("finished");
    c.check(s.waitExit() == 2, "halt: exit code 2 (the run was stopped)");
}

// Every stop, of every kind, stands before an attempt: "line" is the block the active transaction
// tries next, where the next step goes on (the block whose entry count the next entry raises).
void stopsStandBeforeTheNextAttempt(const Options &options, Checker &c)
{
    c.setContext("where a stop stands");
    Sandbox box;
    modelIn(box, kLine);
    SessionProcess s(options.simulator, box, "m.gps");
    // Transaction 1 at 10: GENERATE, QUEUE, SEIZE, DEPART, ADVANCE (to 25), RELEASE, TERMINATE;
    // transaction 2 at 20: GENERATE, QUEUE, refused by SEIZE until 25.
    struct Case
    {
        const char *name;
        std::vector<std::string> commands;
        std::int64_t line, transaction, clock;
    };
    const std::vector<Case> cases = {
        {"the start", {}, 1, 1, 10},
        {"a step within a move", {"step 2"}, 3, 1, 10},
        {"a step into ADVANCE", {"step 3"}, 1, 2, 20},
        {"a step up to a SEIZE that refuses", {"step 2"}, 3, 2, 20},
        {"a stop point", {"stop 6", "run"}, 6, 1, 25},
        {"a step into TERMINATE", {"clear 6", "step 2"}, 3, 2, 25},
    };
    const Stopped first = start(s, c);
    Stopped at = first;
    for (const Case &k : cases) {
        c.setContext(std::string("where a stop stands: ") + k.name);
        for (const std::string &command : k.commands)
            s.send(command);
        if (!k.commands.empty())
            at = waitStopped(s);
        const std::string seen = " (" + s.lines()[s.lines().size() - 2] + ")";
        c.check(at.stopped["line"].integer() == k.line &&
                    at.stopped["transaction"].integer() == k.transaction &&
                    at.stopped["clock"].integer() == k.clock,
                "stops before line " + std::to_string(k.line) + " with transaction " +
                    std::to_string(k.transaction) + " at " + std::to_string(k.clock) + seen);
        c.check(at.state["active"]["number"].integer() == at.stopped["transaction"].integer() &&
                    at.state["active"]["nextLine"].integer() == at.stopped["line"].integer(),
                "the stop's line is the one the active transaction tries next" + seen);
        c.check(at.state["clock"].integer() == at.stopped["clock"].integer(),
                "the stop's clock is the state's");
    }
    s.send("halt");
    s.waitFor("finished");
    s.waitExit();

    // Pause lands wherever the run is: each time before an attempt, and one step from there enters
    // the block the stop named.
    c.setContext("where a stop stands: pause");
    Sandbox longBox;
    modelIn(longBox, kLong);
    SessionProcess p(options.simulator, longBox, "m.gps");
    start(p, c);
    for (int i = 0; i < 8; ++i) {
        p.send("run");
        p.waitFor("state", [](const JsonValue &e) { return e["clock"].integer() > 0; });
        p.send("pause");
        const Stopped paused = waitStopped(p);
        const std::int64_t line = paused.stopped["line"].integer();
        c.check(paused.stopped["reason"].text == "pause" && line > 0 &&
                    paused.state["active"]["nextLine"].integer() == line,
                "pause stops before the active transaction's next block: " + p.lines()[p.lines().size() - 2]);
        const std::vector<std::int64_t> before = blockField(paused.state, "entries");
        p.send("step 1");
        const std::vector<std::int64_t> after = blockField(waitStopped(p).state, "entries");
        const auto index = static_cast<std::size_t>(line - 1);
        c.check(index < after.size() && after[index] == before[index] + 1,
                "one step from the pause enters line " + std::to_string(line));
    }
    p.send("halt");
    p.waitFor("finished");
    p.waitExit();
}

// Stop points: where the run stops, and that a transaction refused at a stop point and retried
// does not stop there again.
void stopPoints(const Options &options, Checker &c)
{
    c.setContext("stop points");
    Sandbox box;
    modelIn(box, kLine);
    SessionProcess s(options.simulator, box, "m.gps");
    start(s, c);
    s.send("stop 3");
    s.send("run");
    // Transaction 1 at 10; transaction 2 at 20 (refused, then retried at 25 without a stop);
    // transaction 3 at 30.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{1, 10}, {2, 20}, {3, 30}};
    for (const auto &[xact, clock] : expected) {
        const Stopped at = waitStopped(s);
        c.check(at.stopped["reason"].text == "stop" && at.stopped["line"].integer() == 3,
                "stops at the stop point on line 3: " + s.lines()[s.lines().size() - 2]);
        c.check(at.stopped["transaction"].integer() == xact && at.state["clock"].integer() == clock,
                "transaction " + std::to_string(xact) + " at clock " + std::to_string(clock) + ": got " +
                    std::to_string(at.stopped["transaction"].integer()) + " at " +
                    std::to_string(at.state["clock"].integer()));
        c.check(at.state["active"]["number"].integer() == xact &&
                    at.state["active"]["nextLine"].integer() == 3,
                "the active transaction is the one about to enter SEIZE");
        s.send("run");
    }
    // Cleared, the run goes to its end.
    waitStopped(s);
    s.send("clear 3");
    s.send("run");
    const JsonValue finished = s.waitFor("finished");
    c.check(finished["exitCode"].integer() == 0 && finished["clock"].integer() == 70,
            "after clear the run ends normally at 70: " + s.lines().back());
    c.check(s.waitExit() == 0, "exit code 0");
}

// A stop point inside a loop: once the transaction has entered another block, reaching the stop
// point again stops it again, each time round.
void stopPointInLoop(const Options &options, Checker &c)
{
    c.setContext("stop point in a loop");
    Sandbox box;
    modelIn(box, kLoop);
    SessionProcess s(options.simulator, box, "m.gps");
    start(s, c);
    s.send("stop 2");
    s.send("run");
    for (int round = 1; round <= 3; ++round) {
        const Stopped at = waitStopped(s);
        c.check(at.stopped["reason"].text == "stop" && at.stopped["line"].integer() == 2 &&
                    at.stopped["transaction"].integer() == 1,
                "round " + std::to_string(round) + " stops at line 2: " + s.lines()[s.lines().size() - 2]);
        s.send("run");
    }
    const JsonValue finished = s.waitFor("finished");
    c.check(finished["exitCode"].integer() == 0, "then the run ends: " + s.lines().back());
    c.check(s.waitExit() == 0, "exit code 0");
}

// show: the chains of a facility and the event chains at one moment.
void facilityChains(const Options &options, Checker &c)
{
    c.setContext("chains");
    Sandbox box;
    modelIn(box, kBusy);
    SessionProcess s(options.simulator, box, "m.gps");
    start(s, c);
    // Entries: 1 through GENERATE to ADVANCE at 10 (5); 2 at 20 into GENERATE and QUEUE, refused by
    // SEIZE; 3 the same at 30; 4 at 40: its QUEUE is the 11th entry, and the stop comes before it
    // tries SEIZE.
    s.send("step 11");
    waitStopped(s);
    s.send("show");
    const JsonValue state = s.waitFor("state");
    c.check(state["clock"].integer() == 40, "clock 40");
    const JsonValue &mach = named(state["facilities"], "MACH");
    c.check(mach["owner"].integer() == 1 && mach["entries"].integer() == 1, "MACH owned by 1, one entry");
    sameNumbers(c, numbers(mach["delay"]), {2, 3}, "MACH's delay chain");
    sameNumbers(c, numbers(mach["pending"]), {}, "MACH's pending chain");
    sameNumbers(c, numbers(mach["interrupted"]), {}, "MACH's interrupt chain");
    c.equal(mach["utilization"].number, 0.75, "MACH busy from 10 to 40: utilization");
    c.check(state["current"]["size"].integer() == 3, "current events chain: 3 with the delay chain");
    sameNumbers(c, chainNumbers(state["current"]), {2, 3, 4}, "current events chain");
    sameNumbers(c, chainNumbers(state["future"]), {1, 5}, "future events chain");
    sameNumbers(c,
                {state["future"]["transactions"][0]["time"].integer(),
                 state["future"]["transactions"][1]["time"].integer()},
                {45, 50}, "future departure times");
    c.check(state["active"]["number"].integer() == 4, "the active transaction is 4");
    s.closeInput();
    s.waitFor("finished");
    s.waitExit();
}

// A watched series against the one worked by hand for kLine: the queue after all events at each
// clock, and at 70 where the fourth termination ends the run (5 and 6 are still waiting).
void watchedSeries(const Options &options, Checker &c)
{
    c.setContext("watch");
    Sandbox box;
    modelIn(box, kLine);
    SessionProcess s(options.simulator, box, "m.gps");
    start(s, c);
    // The answer names what is watched: the refused words had their errors first.
    s.send("watch q$line Q$NONE C1");
    const JsonValue refused = s.next("the error of Q$NONE");
    c.check(refused["event"].text == "error" && refused["command"].text == "watch q$line Q$NONE C1",
            "Q$NONE is refused with an error naming the command: " + s.lines().back());
    const JsonValue watching = s.next("the answer to watch");
    std::vector<std::string> named;
    for (const JsonValue &word : watching["attributes"].items)
        named.push_back(word.text);
    c.check(watching["event"].text == "watching" && named == std::vector<std::string>{"Q$LINE", "C1"},
            "watch is answered with the attributes it watches: " + s.lines().back());
    s.send("run");
    s.waitFor("finished");
    std::vector<std::int64_t> times, values, clockTimes, clockValues;
    for (const std::string &line : s.lines()) {
        const JsonValue e = parseJson(line);
        if (e["event"].text != "sample")
            continue;
        for (const JsonValue &series : e["series"].items) {
            for (const JsonValue &p : series["points"].items) {
                if (series["attribute"].text == "Q$LINE") {
                    times.push_back(p[0].integer());
                    values.push_back(p[1].integer());
                } else if (series["attribute"].text == "C1") {
                    clockTimes.push_back(p[0].integer());
                    clockValues.push_back(p[1].integer());
                }
            }
        }
    }
    sameNumbers(c, times, {10, 20, 25, 30, 40, 50, 55, 60, 70}, "Q$LINE times");
    sameNumbers(c, values, {0, 1, 0, 1, 1, 2, 1, 2, 2}, "Q$LINE values");
    sameNumbers(c, clockValues, clockTimes, "C1 equals the time of each point");
    s.waitExit();
}

// After run, report.gps is the batch run's, figure for figure (the END record holds the run time).
void sameReport(const Options &options, Checker &c)
{
    for (const char *model : {"reset_clear.gps", "barber.gps", "storage_loss.gps", "queue_timer.gps"}) {
        c.setContext(std::string("same report: ") + model);
        auto withoutEnd = [](const std::string &text) { return text.substr(0, text.rfind("END\t")); };
        Sandbox batch;
        std::filesystem::copy_file(options.models / model, batch.path(model));
        batch.run(options.simulator, {"@" + std::string(model)});
        Sandbox box;
        std::filesystem::copy_file(options.models / model, box.path(model));
        SessionProcess s(options.simulator, box, model);
        start(s, c);
        s.send("watch C1");
        s.send("run");
        const JsonValue finished = s.waitFor("finished");
        c.check(s.waitExit() == 0 && finished["results"].text == "report.gps", "the session ends normally");
        const std::string expected = batch.read("report.gps");
        c.check(!expected.empty() && withoutEnd(box.read("report.gps")) == withoutEnd(expected),
                "report.gps is the batch run's");
    }
}

// Malformed and refused commands: each gets an error naming it, and the session goes on.
void malformedCommands(const Options &options, Checker &c)
{
    c.setContext("commands");
    Sandbox box;
    modelIn(box, kLine);
    SessionProcess s(options.simulator, box, "m.gps");
    start(s, c);
    const std::vector<std::string> commands = {
        "foo",
        "STEP",
        "step 0",
        "step -1",
        "step x",
        "step 1 2",
        "step 1234567890123",
        "run now",
        "show all",
        "stop",
        "stop x",
        "stop 0",
        "stop 1 2",
        "stop 8",
        "stop 99",
        "clear 9",
        "watch",
        "watch P1",
        "watch PR",
        "watch M1",
        "watch XN1",
        "watch MB1",
        "watch FN$X",
        "watch RN1",
        "watch V1",
        "watch Q$NONE",
        "watch F2",
        "watch LINE",
        "unwatch Q$LINE",
        "pause pause",
        "halt now",
        std::string(5000, 's'),
        std::string("step \x01\xff\xfe"),
        std::string("\xd0\x9f\xd1\x83\xd1\x81\xd0\xba"),
    };
    for (const std::string &command : commands) {
        s.send(command);
        const JsonValue e = s.next("the answer to '" + command.substr(0, 40) + "'");
        const std::string shown = command.substr(0, 40);
        if (!c.check(e["event"].text == "error",
                     "'" + shown + "' is answered with an error: " + s.lines().back()))
            continue;
        c.check(!e["message"].text.empty() && !e["command"].text.empty(),
                "the error names the command: " + s.lines().back().substr(0, 200));
        c.check(e["command"].text.size() <= 203, "the command quoted is cut to 200 bytes");
        s.send("show");
        c.check(s.next("the state after '" + shown + "'")["event"].text == "state",
                "the session goes on after '" + shown + "'");
    }
    // Still steered as before.
    s.send("step 1");
    const Stopped after = waitStopped(s);
    c.check(after.state["entries"].integer() == 1, "step 1 after the errors makes one entry");
    s.send("halt");
    s.waitFor("finished");
    s.waitExit();
}

// Closing the input ends the session, and so does SIGTERM: the results so far are written and the
// process exits.
void inputClosed(const Options &options, Checker &c)
{
    enum class End
    {
        CloseWhileRunning,
        CloseWhilePaused,
        SignalWhilePaused
    };
    const std::vector<std::pair<End, const char *>> cases = {
        {End::CloseWhileRunning, "input closed while running"},
        {End::CloseWhilePaused, "input closed while paused"},
        {End::SignalWhilePaused, "SIGTERM while paused"}};
    for (const auto &[end, name] : cases) {
        c.setContext(name);
        Sandbox box;
        modelIn(box, kLong);
        SessionProcess s(options.simulator, box, "m.gps");
        start(s, c);
        if (end == End::CloseWhileRunning) {
            s.send("run");
            // A state sent by the running session: the run is under way.
            s.waitFor("state", [](const JsonValue &e) { return e["clock"].integer() > 10; });
        }
        if (end == End::SignalWhilePaused)
            s.terminate();
        else
            s.closeInput();
        const JsonValue finished = s.waitFor("finished");
        c.check(s.waitExit() == 2 && finished["exitCode"].integer() == 2,
                "exit code 2: the run was cut short");
        const std::string results = box.read("report.gps");
        c.check(results.find("\nREPORT\t1\n") != std::string::npos &&
                    results.find("\nEND\t") != std::string::npos,
                "report.gps holds the report so far and its END");
        c.check(results.find("прервано") != std::string::npos, "report.gps says the run was cut short");
        c.check(!box.exists("report.gps.tmp"), "no temporary file left");
    }
}

} // namespace

int sessionStepTests(const Options &options, Checker &c)
{
    stepCounts(options, c);
    stopsStandBeforeTheNextAttempt(options, c);
    stopPoints(options, c);
    stopPointInLoop(options, c);
    facilityChains(options, c);
    watchedSeries(options, c);
    return c.failures();
}

int sessionReportTests(const Options &options, Checker &c)
{
    sameReport(options, c);
    return c.failures();
}

int sessionCommandTests(const Options &options, Checker &c)
{
    malformedCommands(options, c);
    inputClosed(options, c);
    return c.failures();
}
