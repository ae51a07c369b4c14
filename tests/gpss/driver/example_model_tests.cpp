// The example models shipped with the workbench (gpss/examples): each one against the figures its
// comment promises, and every one of them, whoever wrote it, running clean.
//
// The examples draw exponential times as A * FN$f, truncated to whole units, from the 24-point
// exponential function. The theory below uses the exact means of those truncated times, worked out
// from the function's points, so what is left between theory and report is sampling error.
// Each tolerance is about four standard deviations of the figure at the model's run length, measured
// over ten replications of the model with other RMULT seeds, plus any allowance named beside it.
#include "groups.h"

#include "figures.h"
#include "model_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace field;

const std::vector<std::pair<double, double>> &exponentialPoints()
{
    static const std::vector<std::pair<double, double>> points = {
        {0, 0},      {.1, .104}, {.2, .222},  {.3, .355},  {.4, .509},  {.5, .69},   {.6, .915},  {.7, 1.2},
        {.75, 1.38}, {.8, 1.6},  {.84, 1.83}, {.88, 2.12}, {.9, 2.3},   {.92, 2.52}, {.94, 2.81}, {.95, 2.99},
        {.96, 3.2},  {.97, 3.5}, {.98, 3.9},  {.99, 4.6},  {.995, 5.3}, {.998, 6.2}, {.999, 7},   {.9998, 8}};
    return points;
}

// The continuous function through the points at u in [0,1); the last value beyond the last point.
double exponentialAt(double u)
{
    const auto &p = exponentialPoints();
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (u <= p[i].first)
            return p[i - 1].second +
                   (p[i].second - p[i - 1].second) * (u - p[i - 1].first) / (p[i].first - p[i - 1].first);
    }
    return p.back().second;
}

// Mean of trunc(mean * FN) with RN uniform on [0,1): a midpoint sum fine enough for 4 decimals.
double truncatedMean(double mean)
{
    const int steps = 1000000;
    double sum = 0;
    for (int k = 0; k < steps; ++k)
        sum += std::floor(mean * exponentialAt((k + 0.5) / steps));
    return sum / steps;
}

double erlangB(int servers, double load)
{
    double b = 1;
    for (int k = 1; k <= servers; ++k)
        b = load * b / (k + load * b);
    return b;
}

// Probability that an arrival waits in M/M/c with offered load a.
double erlangC(int servers, double load)
{
    const double b = erlangB(servers, load);
    return b / (1 - load / servers * (1 - b));
}

const ResultRecord *block(Checker &c, const ResultsFile &r, int report, int location,
                          const std::string &label)
{
    const ResultRecord *b = r.find("BLOCK", std::to_string(location), report);
    const std::string what = "report " + std::to_string(report) + " block " + std::to_string(location);
    if (!c.check(b != nullptr, what + " present") ||
        !c.check(b->text(Label) == label, what + " labelled '" + label + "', got '" + b->text(Label) + "'"))
        return nullptr;
    return b;
}

double entries(Checker &c, const ResultsFile &r, int report, int location, const std::string &label = {})
{
    const ResultRecord *b = block(c, r, report, location, label);
    return b ? b->num(EntryCount) : NAN;
}

double savevalue(Checker &c, const ResultsFile &r, int report, const std::string &name)
{
    const ResultRecord *x = r.find("SAVEVALUE", name, report);
    c.check(x != nullptr, "report " + std::to_string(report) + " savevalue " + name + " present");
    return x ? x->num(SvValue) : NAN;
}

ModelRun runExample(const Options &options, const std::string &name, Checker &c)
{
    Sandbox box;
    std::filesystem::copy_file(options.examples / name, box.path(name));
    ModelRun run = runModelIn(box, options, name, c);
    c.check(run.simulatorExit == 0, "gpsspc.exe exit code 0, got " + std::to_string(run.simulatorExit));
    c.check(run.results.errors().empty(), "no ERROR records");
    return run;
}

} // namespace

int telephoneExchangeTests(const Options &options, Checker &c)
{
    // Blocks: 1 GENERATE, 2 DIAL, 3 GATE, 4 ENTER, ..., 9 BUSY, 10 SAVEVALUE, 11 ADVANCE (the pause),
    // 12 TRANSFER, 13 GIVEUP.
    const ModelRun run = runExample(options, "telephone_exchange.gps", c);
    const ResultsFile &r = run.results;
    if (!c.check(r.reportCount() == 2, "two reports: without and with redial"))
        return c.failures();
    const double load = truncatedMean(300) / truncatedMean(100); // 3.010
    const int lines = 5;

    // Report 1, no redial: Erlang B. At 200000 calls: lost share sd 0.0006, AVE.C. sd 0.005.
    {
        const double loss = erlangB(lines, load);
        const double calls = entries(c, r, 1, 1);
        c.near(savevalue(c, r, 1, "LOSTCALLS") / calls, loss, 0.003, "report 1: lost share = Erlang B");
        c.equal(entries(c, r, 1, 9, "BUSY"), savevalue(c, r, 1, "LOSTCALLS"),
                "report 1: every refused call lost");
        c.equal(savevalue(c, r, 1, "REDIALS"), 0, "report 1: no redials");
        const ResultRecord *s = r.find("STORAGE", "LINES", 1);
        if (c.check(s != nullptr, "report 1: LINES present")) {
            c.near(s->num(SAveC), load * (1 - loss), 0.02, "report 1: AVE.C. = carried traffic A (1 - B)");
            c.near(s->num(SUtil), load * (1 - loss) / lines, 0.004,
                   "report 1: UTIL. = carried traffic per line");
            c.equal(s->num(SCap), lines, "report 1: CAP.");
        }
        const ResultRecord *t = r.find("TABLE", "TRIES", 1);
        if (c.check(t != nullptr, "report 1: TRIES present")) {
            c.equal(t->num(TMean), 1, "report 1: every carried call got through at its first attempt");
            c.equal(t->num(TEntries), entries(c, r, 1, 4), "report 1: TRIES entries = calls carried");
        }
    }

    // Report 2, up to 3 redials. Redials taken as independent of the lines give the refusal probability
    // b = B(5, A (1 + b + b^2 + b^3)); at this pause the model's redials still follow busy spells a
    // little, which raises b by 0.003 over the replications (sd 0.0015), redials per call by 0.004
    // (sd 0.002) and the lost share from b^4 = 0.0007 to 0.0009 (sd 0.00007). The carried traffic
    // hardly feels that: A (1 - b^4), sd 0.006.
    {
        double b = erlangB(lines, load);
        for (int i = 0; i < 200; ++i)
            b = erlangB(lines, load * (1 + b + b * b + b * b * b));
        const double calls = entries(c, r, 2, 1);
        const double attempts = entries(c, r, 2, 2, "DIAL");
        c.equal(savevalue(c, r, 2, "MAXREDIAL"), 3, "report 2: INITIAL after CLEAR allows 3 redials");
        c.equal(attempts, calls + entries(c, r, 2, 12), "report 2: attempts = calls + redials come back");
        c.equal(savevalue(c, r, 2, "REDIALS"), entries(c, r, 2, 11), "report 2: REDIALS counts the pauses");
        c.near(entries(c, r, 2, 9, "BUSY") / attempts, b, 0.009, "report 2: share of attempts refused = b");
        c.near(savevalue(c, r, 2, "REDIALS") / calls, b + b * b + b * b * b, 0.012,
               "report 2: redials per call");
        const double lost = savevalue(c, r, 2, "LOSTCALLS") / calls;
        c.near(lost, std::pow(b, 4), 0.0005, "report 2: lost share = b^4, four refusals in a row");
        const ResultRecord *s = r.find("STORAGE", "LINES", 2);
        if (c.check(s != nullptr, "report 2: LINES present")) {
            const double carried = load * (1 - std::pow(b, 4));
            c.near(s->num(SAveC), carried, 0.025, "report 2: AVE.C. = carried traffic A (1 - b^4)");
            c.near(s->num(SUtil), carried / lines, 0.005, "report 2: UTIL. = carried traffic per line");
        }
        const ResultRecord *t = r.find("TABLE", "TRIES", 2);
        if (c.check(t != nullptr, "report 2: TRIES present")) {
            // Attempts of a call that got through: k with probability b^(k-1) (1 - b), k = 1..4.
            double mean = 0;
            for (int k = 1; k <= 4; ++k)
                mean += k * std::pow(b, k - 1) * (1 - b);
            c.near(t->num(TMean), mean / (1 - std::pow(b, 4)), 0.01,
                   "report 2: mean attempts of carried calls");
        }
    }
    return c.failures();
}

int bankTests(const Options &options, Checker &c)
{
    const ModelRun run = runExample(options, "bank.gps", c);
    const ResultsFile &r = run.results;
    const int tellers = 3;
    const double interval = truncatedMean(20), service = truncatedMean(50);
    const double rate = 1 / interval, load = rate * service; // 2.538
    const double length = runLength(r, 1);

    // Utilisation law: UTIL. of the tellers adds up to the offered load (sd 0.004 at 500000 customers).
    double utilisation = 0;
    std::vector<double> util;
    for (int n = 1; n <= tellers; ++n) {
        const ResultRecord *f = r.find("FACILITY", std::to_string(n));
        if (!c.check(f != nullptr, "teller " + std::to_string(n) + " present"))
            return c.failures();
        util.push_back(f->num(FacUtil));
        utilisation += util.back();
    }
    c.near(utilisation, load, 0.016, "UTIL. of the tellers adds up to a = lambda / mu");
    // Of equal lines SELECT MIN takes the first: teller 1 works most, teller 3 least.
    c.check(util[0] > util[1] && util[1] > util[2], "UTIL. falls from teller 1 to teller 3");

    // Throughput: one customer every `interval` (sd 0.13 %).
    const double served = entries(c, r, 1, 9);
    c.near(served / length / rate, 1, 0.006, "customers served per unit = arrival rate");

    // Little's law over the whole bank: the queues' AVE.CONT. add up to the arrival rate times the
    // mean time in the bank (both sides move together; sd of their ratio 0.3 %).
    double contents = 0;
    for (const ResultRecord *q : r.all("QUEUE", 1))
        contents += q->num(QAveCont);
    const ResultRecord *t = r.find("TABLE", "INBANK");
    if (!c.check(t != nullptr, "INBANK present"))
        return c.failures();
    const double inBank = t->num(TMean);
    c.equal(t->num(TEntries), served, "INBANK entries = customers served");
    c.near(contents / (rate * inBank), 1, 0.012, "Little: sum of AVE.CONT. = lambda * mean time in the bank");
    checkIdentities(c, r, 1);

    // The shortest line lies between one common line and lines chosen at random (sd of the mean 1.6).
    const double common = service + erlangC(tellers, load) / (tellers / service - rate); // M/M/3, 127
    const double random = service / (1 - load / tellers);                                // M/M/1, 322
    char what[160];
    std::snprintf(what, sizeof what, "mean time in the bank %.1f lies between M/M/3 %.1f and M/M/1 %.1f",
                  inBank, common, random);
    c.check(inBank > common + 6 && inBank < random - 6, what);
    return c.failures();
}

int examplesRunCleanTests(const Options &options, Checker &c)
{
    std::vector<std::filesystem::path> models;
    for (const auto &entry : std::filesystem::directory_iterator(options.examples)) {
        if (entry.path().extension() == ".gps")
            models.push_back(entry.path());
    }
    std::sort(models.begin(), models.end());
    c.check(!models.empty(), "examples found in " + options.examples.string());
    for (const auto &model : models) {
        const std::string name = model.filename().string();
        const ModelRun run = runExample(options, name, c);
        c.check(run.reporterExit == 0, "gpssrept.exe exit code 0");
        c.check(run.results.reportCount() >= 1, "at least one report");
        c.check(!run.report.empty(), "the .rpt has text");
    }
    return c.failures();
}
