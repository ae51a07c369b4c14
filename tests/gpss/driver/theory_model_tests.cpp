// Long stochastic runs against queueing theory.
//
// Each tolerance is four standard deviations of the estimate at the model's run length (measured from
// independent replications of the same discretised model) plus an allowance for the integer clock:
// times are A * FN truncated to whole units, which shortens every mean by about half a unit, and the
// 24-point exponential function has mean 1.00095 and squared variation 1.009 rather than exactly 1.
#include "groups.h"

#include "figures.h"
#include "model_run.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace field;

double erlangB(int servers, double load)
{
    double b = 1;
    for (int k = 1; k <= servers; ++k)
        b = load * b / (k + load * b);
    return b;
}

// Mean of a continuous function of RN1 given by points, with the last value kept beyond the last point.
double functionMean(const std::vector<std::pair<double, double>> &points)
{
    double mean = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        mean += (points[i].first - points[i - 1].first) * (points[i].second + points[i - 1].second) / 2;
    return mean + (1 - points.back().first) * points.back().second;
}

void checkQueue(Checker &c, const ResultsFile &r, const std::string &queue, double lq, double lqTol,
                double wq, double wqTol)
{
    const ResultRecord *q = r.find("QUEUE", queue);
    if (!c.check(q != nullptr, "QUEUE " + queue + " present"))
        return;
    c.near(q->num(QAveCont), lq, lqTol, "AVE.CONT. (mean queue)");
    c.near(q->num(QAveTime), wq, wqTol, "AVE.TIME (mean wait)");
}

} // namespace

int queueingTheoryTests(const Options &options, Checker &c)
{
    {
        // The shipped example priority_queue.gps: non-preemptive priorities through a user chain in
        // parameter order. Theory (see the model's comment): waits 60 (urgent) and 150 (ordinary); the
        // 24-point exponential serves 79.6 on average, which gives 59.5 and 148.7. In arrival order
        // both would wait 120.
        Sandbox box;
        std::filesystem::copy_file(options.examples / "priority_queue.gps", box.path("priority_queue.gps"));
        const ModelRun run = runModelIn(box, options, "priority_queue.gps", c);
        checkQueue(c, run.results, "1", 0.0025 * 59.5, 0.02, 59.5, 3);
        checkQueue(c, run.results, "2", 0.005 * 148.7, 0.06, 148.7, 8);
        const ResultRecord *f = run.results.find("FACILITY", "MACH");
        if (c.check(f != nullptr, "MACH present"))
            c.near(f->num(FacUtil), 0.6, 0.01, "UTIL. = 0.2 + 0.4");
        const ResultRecord *u = run.results.find("USERCHAIN", "LINE");
        if (c.check(u != nullptr, "user chain LINE present"))
            c.near(u->num(4), 0.0025 * 59.5 + 0.005 * 148.7, 0.08, "AVE.CONT of the line = both queues");
    }
    {
        // M/M/1, rho = 100/200: sd at 1000000 customers: UTIL. 0.0006, zero share 0.0008, AVE.CONT. 0.0036,
        // AVE.TIME 0.72; discretisation moves rho to 0.4988 and the queue by about 1 %.
        const ModelRun run = runModel(options, "mm1.gps", c);
        const double rho = 0.5, service = 100;
        const ResultRecord *f = run.results.find("FACILITY", "MACH");
        const ResultRecord *q = run.results.find("QUEUE", "LINE");
        if (c.check(f && q, "MACH and LINE present")) {
            c.near(f->num(FacUtil), rho, 0.004, "UTIL. = rho");
            c.near(q->num(QEntriesZero) / q->num(QEntries), 1 - rho, 0.005, "share of zero waits = 1 - rho");
            checkQueue(c, run.results, "LINE", rho * rho / (1 - rho), 0.02, rho * service / (1 - rho), 3.5);
            c.near(f->num(FacAveTime), service, 1.0, "AVE. TIME = mean service (sd 0.1, truncation 0.5)");
        }
        checkIdentities(c, run.results, 1);
    }
    {
        // M/D/1, rho = 0.5, Pollaczek-Khinchine: Lq = rho^2 / (2 (1 - rho)), Wq = rho S / (2 (1 - rho)).
        // sd at 1000000 customers: AVE.CONT. 0.0011, AVE.TIME 0.16; whole-unit arrivals (mean 199.7)
        // raise both by about 2 %.
        const ModelRun run = runModel(options, "md1.gps", c);
        const double rho = 0.5, service = 100;
        checkQueue(c, run.results, "LINE", rho * rho / (2 * (1 - rho)), 0.01, rho * service / (2 * (1 - rho)),
                   1.6);
        const ResultRecord *f = run.results.find("FACILITY", "MACH");
        if (c.check(f != nullptr, "MACH present")) {
            c.near(f->num(FacUtil), rho, 0.003, "UTIL. = rho (sd 0.0005)");
            c.equal(f->num(FacAveTime), service, "AVE. TIME = the constant service");
        }
        checkIdentities(c, run.results, 1);
    }
    return c.failures();
}

int lossAndFunctionTests(const Options &options, Checker &c)
{
    {
        // Erlang B, 3 lines, 2 Erlang: lost share sd 0.0005 at 1000000 calls, AVE.C. sd 0.0008;
        // discretisation raises the load to 2.005 (lost share +0.001 to +0.002).
        const ModelRun run = runModel(options, "erlang_loss.gps", c);
        const double load = 2, loss = erlangB(3, load);
        const ResultRecord *lost = run.results.find("BLOCK", "7");
        const ResultRecord *arrived = run.results.find("BLOCK", "1");
        if (c.check(lost && arrived && lost->text(Label) == "LOST", "blocks 1 and 7 (LOST) present"))
            c.near(lost->num(EntryCount) / arrived->num(EntryCount), loss, 0.004, "lost share = Erlang B");
        const ResultRecord *s = run.results.find("STORAGE", "LINES");
        if (c.check(s != nullptr, "LINES present")) {
            c.near(s->num(SAveC), load * (1 - loss), 0.007, "AVE.C. = carried load");
            c.near(s->num(SUtil), load * (1 - loss) / 3, 0.0025, "UTIL. = carried load per line");
            c.equal(s->num(SMax), 3, "MAX. reaches the capacity");
        }
    }
    {
        // The barber shop: uniform 18+-6 and 16+-4, UTIL. 16/18; sd 0.0008 at 100000 customers.
        const ModelRun run = runModel(options, "barber.gps", c);
        const ResultRecord *f = run.results.find("FACILITY", "BARBER");
        if (c.check(f != nullptr, "BARBER present")) {
            c.near(f->num(FacUtil), 16.0 / 18, 0.004, "UTIL. = 16/18");
            c.near(f->num(FacAveTime), 16, 0.05, "AVE. TIME = 16 (sd 0.008 at 100000 haircuts)");
        }
        checkIdentities(c, run.results, 1);
    }
    {
        // A function in the wizard's layout: mean service 100 times the function's mean (0.8838, the last
        // value held beyond .875); sd of the mean 0.15 at 200000 services, truncation 0.5.
        const ModelRun run = runModel(options, "wizard_function.gps", c);
        const double mean = 100 * functionMean({{0, 0},
                                                {.125, .134},
                                                {.25, .288},
                                                {.375, .47},
                                                {.5, .693},
                                                {.625, .981},
                                                {.75, 1.386},
                                                {.875, 2.079}});
        const ResultRecord *f = run.results.find("FACILITY", "MACH");
        if (c.check(f != nullptr, "MACH present")) {
            c.near(f->num(FacAveTime), mean, 1.2, "AVE. TIME = 100 * mean of FN$EXPO");
            c.near(f->num(FacUtil), mean / 200, 0.006, "UTIL. = mean service / 200");
        }
    }
    return c.failures();
}
