// The speed reference for the simulator benchmark: the same M/M/1 model as mm1.gps written as the
// simplest fast event loop by hand. Whole time units, times A * XPDIS(RN) truncated, a Lehmer random
// stream, a binary-heap event list, the same queue and facility statistics.
//   plain_mm1 [TERMINATIONS]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <queue>
#include <vector>

namespace {

struct Lehmer
{
    std::uint64_t seed;
    double next()
    {
        seed = seed * 397204094u % 2147483647u;
        return double(seed) / 2147483647.0;
    }
};

constexpr double xs[] = {0,  .1,  .2,  .3,  .4,  .5,  .6,  .7,  .75,  .8,   .84,  .88,
                         .9, .92, .94, .95, .96, .97, .98, .99, .995, .998, .999, .9998};
constexpr double ys[] = {0,   .104, .222, .355, .509, .69, .915, 1.2, 1.38, 1.6, 1.83, 2.12,
                         2.3, 2.52, 2.81, 2.99, 3.2,  3.5, 3.9,  4.6, 5.3,  6.2, 7,    8};
constexpr int points = sizeof xs / sizeof xs[0];

double xpdis(double u)
{
    for (int i = 1; i < points; ++i) {
        if (u <= xs[i])
            return ys[i - 1] + (ys[i] - ys[i - 1]) * (u - xs[i - 1]) / (xs[i] - xs[i - 1]);
    }
    return ys[points - 1];
}

enum class Kind
{
    Arrival,
    Departure,
};

struct Event
{
    std::int64_t time;
    std::int64_t order; // first scheduled, first served among equal times
    Kind kind;
    bool operator>(const Event &o) const { return time != o.time ? time > o.time : order > o.order; }
};

} // namespace

int main(int argc, char **argv)
{
    const long terminations = argc > 1 ? std::atol(argv[1]) : 1000000;
    Lehmer rn{1234567};
    std::priority_queue<Event, std::vector<Event>, std::greater<>> events;
    std::int64_t order = 0, now = 0;
    auto schedule = [&](std::int64_t delay, Kind kind) { events.push({now + delay, order++, kind}); };

    std::deque<std::int64_t> waiting; // arrival times
    bool busy = false;
    long done = 0, entries = 0, zeroEntries = 0;
    std::int64_t busyTime = 0, totalWait = 0;

    auto startService = [&](std::int64_t arrived) {
        busy = true;
        const auto wait = now - arrived;
        totalWait += wait;
        zeroEntries += wait == 0;
        const auto service = static_cast<std::int64_t>(80 * xpdis(rn.next()));
        busyTime += service;
        schedule(service, Kind::Departure);
    };

    schedule(static_cast<std::int64_t>(100 * xpdis(rn.next())), Kind::Arrival);
    while (done < terminations) {
        const Event e = events.top();
        events.pop();
        now = e.time;
        if (e.kind == Kind::Arrival) {
            ++entries;
            schedule(static_cast<std::int64_t>(100 * xpdis(rn.next())), Kind::Arrival);
            if (busy)
                waiting.push_back(now);
            else
                startService(now);
        } else {
            ++done;
            busy = false;
            if (!waiting.empty()) {
                const auto arrived = waiting.front();
                waiting.pop_front();
                startService(arrived);
            }
        }
    }
    std::printf("terminations %ld end %lld util %.4f queue_entries %ld zero %ld mean_wait %.3f\n", done,
                static_cast<long long>(now), double(busyTime) / double(now), entries, zeroEntries,
                double(totalWait) / double(entries));
    return 0;
}
