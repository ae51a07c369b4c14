// A watched series past 10,000 samples: thinned by the documented rule, no stretch losing its
// minimum or maximum.
#include "check_support.hpp"
#include "watch_series.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using gpss_test::fail;

namespace {

// Deterministic values with spikes, so that minima and maxima fall anywhere in a stretch.
std::int64_t valueAt(std::uint64_t i)
{
    // Unsigned arithmetic wraps, so a given i yields the same value every time, and the checks can
    // recompute what was fed instead of storing it.
    std::uint64_t x = i * 6364136223846793005ULL + 1442695040888963407ULL;
    x ^= x >> 29;
    // 0 to 999, or -5000 to -4001 where i is a multiple of 97, 0 included.
    return static_cast<std::int64_t>(x % 1000) - (i % 97 == 0 ? 5000 : 0);
}

// Stretch length for sample i (0-based) by the rule of SESSION_FORMAT.md.
std::uint64_t lengthFor(std::uint64_t i)
{
    // Sample 9999 gives 1, 10000 gives 2, 20000 gives 4 and 80000 gives 16.
    std::uint64_t length = 1;
    for (std::uint64_t start = 10000; i >= start; start *= 2)
        length *= 2;
    return length;
}

// Feeds a series while draining it, then works out the stretches again from valueAt and lengthFor
// alone and matches them against the points sent.
void thinning()
{
    constexpr std::uint64_t kSamples = 85000; // whole, then stretches of 2, 4, 8 and 16 (the last unfinished)
    gpss::WatchSeries series("Q1", gpss::Family::Q, 0);
    std::vector<gpss::SeriesPoint> sent;
    for (std::uint64_t i = 0; i < kSamples; ++i) {
        series.add({static_cast<std::int64_t>(i) * 3, valueAt(i)});
        // 99999 is above anything valueAt returns: if let in, it would show up as a false maximum
        // as well as in the sample count.
        series.add({static_cast<std::int64_t>(i) * 3, 99999}); // the same clock again: ignored
        // A drain without flush must leave a half-gathered stretch alone: the one after sample
        // 10878 comes midway through a stretch of two.
        if (i % 777 == 0) {
            for (const gpss::SeriesPoint &p : series.takeNew(false))
                sent.push_back(p);
        }
    }
    // The 5000 samples from 80000 on make 312 stretches of 16 and 8 samples over, which only the
    // flush sends.
    for (const gpss::SeriesPoint &p : series.takeNew(true))
        sent.push_back(p);
    if (series.samples() != kSamples)
        fail("thinning", "samples counted " + std::to_string(series.samples()));
    // Whole up to 10,000; at most two points per stretch after.
    for (std::uint64_t i = 0; i < 10000; ++i) {
        if (sent[i].time != static_cast<std::int64_t>(i) * 3 || sent[i].value != valueAt(i)) {
            fail("thinning", "point " + std::to_string(i) + " not sent whole");
            return;
        }
    }
    std::size_t next = 10000;
    std::uint64_t stretches = 0;
    for (std::uint64_t start = 10000; start < kSamples;) {
        const std::uint64_t end = std::min(kSamples, start + lengthFor(start));
        std::int64_t low = valueAt(start), high = low;
        for (std::uint64_t i = start; i < end; ++i) {
            low = std::min(low, valueAt(i));
            high = std::max(high, valueAt(i));
        }
        std::vector<std::int64_t> values;
        // Times are three times the sample number, so the stretch owns start * 3 up to, but not
        // including, end * 3.
        while (next < sent.size() && sent[next].time < static_cast<std::int64_t>(end) * 3) {
            if (sent[next].time < static_cast<std::int64_t>(start) * 3)
                fail("thinning", "points out of time order at " + std::to_string(start));
            values.push_back(sent[next++].value);
        }
        const bool keeps = std::find(values.begin(), values.end(), low) != values.end() &&
                           std::find(values.begin(), values.end(), high) != values.end();
        // When all values of a stretch are equal, its first sample is both minimum and maximum and
        // must be sent once.
        if (!keeps || values.size() > 2 || (low == high && values.size() != 1)) {
            fail("thinning", "stretch from sample " + std::to_string(start) + " sent as " +
                                 std::to_string(values.size()) + " points without its minimum " +
                                 std::to_string(low) + " or maximum " + std::to_string(high));
            return;
        }
        ++stretches;
        start = end;
    }
    if (next != sent.size())
        fail("thinning", "points sent past the last stretch");
    // 10000 / 2, 20000 / 4, 40000 / 8, and 5000 / 16 rounded up.
    if (sent.size() > 10000 + 2 * stretches || stretches != 5000 + 5000 + 5000 + 313)
        fail("thinning",
             std::to_string(sent.size()) + " points in " + std::to_string(stretches) + " stretches");
}

} // namespace

int main()
{
    thinning();
    std::printf("watch series tests: %d failure(s)\n", gpss_test::failures);
    return gpss_test::failures == 0 ? 0 : 1;
}
