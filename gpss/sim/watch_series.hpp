#pragma once
// A watched attribute: what it reads, and its points over model time, thinned past 10,000 samples
// so that every stretch keeps its minimum and maximum (the rule is in gpss/SESSION_FORMAT.md).
#include "model.hpp"
#include "sna.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gpss {

struct SeriesPoint
{
    std::int64_t time = 0;
    std::int64_t value = 0;
};

class WatchSeries
{
public:
    static constexpr std::uint64_t kWholeSamples = 10000;

    WatchSeries(std::string attribute, Family family, std::int32_t index)
        : attribute_(std::move(attribute)), family_(family), index_(index)
    {}

    const std::string &attribute() const { return attribute_; }
    Family family() const { return family_; }
    std::int32_t index() const { return index_; }
    std::uint64_t samples() const { return samples_; }

    // Inline: a watched run adds a sample to every series at every clock value.
    void add(SeriesPoint p);
    // The points not sent yet, taken; with `flush` also those of an unfinished stretch (the run ended).
    std::vector<SeriesPoint> takeNew(bool flush);

private:
    void closeStretch();

    std::string attribute_;
    Family family_;
    std::int32_t index_;
    std::uint64_t samples_ = 0;
    std::int64_t lastTime_ = 0;
    // Samples per stretch, and the sample count at which it next doubles.
    std::uint64_t length_ = 1;
    std::uint64_t nextDoubling_ = kWholeSamples;
    std::vector<SeriesPoint> unsent_;
    // The stretch being gathered: its sample count, first minimum and first maximum.
    std::uint64_t inStretch_ = 0;
    SeriesPoint low_, high_;
};

inline void WatchSeries::add(SeriesPoint p)
{
    if (samples_ > 0 && p.time == lastTime_)
        return; // once per clock value
    lastTime_ = p.time;
    // Samples 10,000..19,999 go by two, the next 20,000 by four, and so on: each doubling of the
    // series adds at most 10,000 points.
    if (samples_ == nextDoubling_ && nextDoubling_ <= UINT64_MAX / 2) {
        length_ *= 2;
        nextDoubling_ *= 2;
    }
    ++samples_;
    if (length_ == 1) {
        unsent_.push_back(p);
        return;
    }
    if (inStretch_ == 0) {
        low_ = high_ = p;
    } else {
        if (p.value < low_.value)
            low_ = p;
        if (p.value > high_.value)
            high_ = p;
    }
    if (++inStretch_ == length_)
        closeStretch();
}

// An attribute word of a watch command ("Q$LINE", "S2", "C1") resolved against the model: the
// family and the entity's index. Entities that do not exist are not created. On failure, `error`
// says why.
std::optional<WatchSeries> resolveWatch(const Model &model, const std::string &word, std::string &error);

} // namespace gpss
