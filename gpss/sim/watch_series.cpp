/*
 * Turns a watch word into a series and hands out the points the series has gathered. resolveWatch
 * refuses words that name no observable attribute or no existing entity, and otherwise ties the
 * series to a family and an index. Samples then build up a stretch, closeStretch reduces it to one
 * or two unsent points, and takeNew moves those to the caller.
 */
#include "watch_series.hpp"

namespace gpss {

void WatchSeries::closeStretch()
{
    if (inStretch_ == 0)
        return;
    // Clock values differ within a stretch, so equal times mean one sample is both extremes.
    // Values 4, 9, 1 send 9 and then 1, keeping the points in time order.
    if (low_.time == high_.time) {
        unsent_.push_back(low_);
    } else if (low_.time < high_.time) {
        unsent_.push_back(low_);
        unsent_.push_back(high_);
    } else {
        unsent_.push_back(high_);
        unsent_.push_back(low_);
    }
    inStretch_ = 0;
}

std::vector<SeriesPoint> WatchSeries::takeNew(bool flush)
{
    // Only for the end of a run: flushing earlier would cut a stretch short and shift the ones
    // after it.
    if (flush)
        closeStretch();
    std::vector<SeriesPoint> points;
    points.swap(unsent_);
    return points;
}

namespace {

template <typename T> std::int32_t entityIndex(const Registry<T> &registry, std::int64_t number)
{
    // Number 0 stands for a name that was not found, and gives -1 like any missing entity.
    return number > 0 ? registry.find(number) : -1;
}

} // namespace

std::optional<WatchSeries> resolveWatch(const Model &model, const std::string &word, std::string &error)
{
    const std::optional<SnaWord> sna = parseSnaWord(word);
    if (!sna) {
        error = "'" + word + "' — не стандартный числовой атрибут";
        return std::nullopt;
    }
    // The family is judged before the name is looked up, so an unsuitable attribute gets its own
    // message even if its object does not exist. The clock families have no entity and take index
    // 0.
    switch (sna->family) {
    case Family::AC1:
    case Family::C1:
        return WatchSeries(word, sna->family, 0);
    case Family::M1:
    case Family::XN1:
    case Family::PR:
    case Family::MP:
    case Family::P:
    case Family::MB:
        error =
            "'" + word + "' — атрибут активной транзакции; наблюдать можно только атрибуты объектов модели";
        return std::nullopt;
    case Family::RN:
    case Family::FN:
    case Family::V:
    case Family::BV:
    case Family::MX:
        error = "'" + word +
                "' нельзя наблюдать: его значение вычисляется (и может брать случайные числа), "
                "наблюдаются атрибуты объектов модели";
        return std::nullopt;
    default:
        break;
    }
    std::int64_t number = sna->number;
    if (!sna->name.empty()) {
        const auto named = model.names.find(sna->name);
        number = named == model.names.end() ? 0 : named->second;
    }
    std::int32_t index = -1;
    switch (entityClassOf(sna->family)) {
    case EntityClass::Queue:
        index = entityIndex(model.queues, number);
        break;
    case EntityClass::Facility:
        index = entityIndex(model.facilities, number);
        break;
    case EntityClass::Storage:
        index = entityIndex(model.storages, number);
        // A storage whose line is 0 counts as missing, even though the registry has an entry for
        // it.
        if (index >= 0 && model.storages.items[static_cast<std::size_t>(index)].line == 0)
            index = -1;
        break;
    case EntityClass::Savevalue:
        index = entityIndex(model.savevalues, number);
        break;
    case EntityClass::Table:
        index = entityIndex(model.tables, number);
        break;
    case EntityClass::Logic:
        index = entityIndex(model.logics, number);
        break;
    case EntityClass::UserChain:
        index = entityIndex(model.userChains, number);
        break;
    case EntityClass::Block: {
        const auto blocks = static_cast<std::int64_t>(model.blocks.size()) - 1; // the last is the end marker
        // Block numbers start at 1 and indexes at 0: with five entries, numbers 1 to 4 give 0 to
        // 3, and 5, the end marker, is refused.
        index = number >= 1 && number <= blocks ? static_cast<std::int32_t>(number - 1) : -1;
        break;
    }
    default:
        break;
    }
    if (index < 0) {
        error = "'" + word + "': такого объекта в модели нет";
        return std::nullopt;
    }
    return WatchSeries(word, sna->family, index);
}

} // namespace gpss
