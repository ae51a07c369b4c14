// PRINT blocks' output in report.gps: the records of the report for the entities asked for, at the
// moment the PRINT ran, between PRINT and ENDPRINT.
#include "results_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace gpss {
namespace {

std::string real(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    return buffer;
}

std::string integer(std::int64_t v)
{
    return std::to_string(v);
}

const char *printWord(PrintClass what)
{
    switch (what) {
    case PrintClass::Clock:
        return "C";
    case PrintClass::Blocks:
        return "B";
    case PrintClass::Facilities:
        return "F";
    case PrintClass::Queues:
        return "Q";
    case PrintClass::Storages:
        return "S";
    case PrintClass::Tables:
        return "T";
    case PrintClass::Savevalues:
        return "X";
    case PrintClass::Logics:
        return "LS";
    case PrintClass::UserChains:
        return "CH";
    }
    return "";
}

// Entities of a registry numbered low..high, in number order.
template <typename T>
std::vector<const T *> inRange(const Registry<T> &registry, std::int64_t low, std::int64_t high)
{
    std::vector<const T *> items;
    for (const T &item : registry.items) {
        if (item.number >= low && item.number <= high)
            items.push_back(&item);
    }
    std::sort(items.begin(), items.end(), [](const T *a, const T *b) { return a->number < b->number; });
    return items;
}

} // namespace

void ResultsWriter::addPrint(const Engine &engine, const Engine::PrintRequest &request)
{
    if (printStopped_)
        return;
    const Span s = engine.span();
    if (prints_ >= kMaxPrints || printRecords_ >= kMaxPrintRecords) {
        printStopped_ = true;
        record({"PRINTLIMIT", integer(s.clock), integer(request.line), integer(kMaxPrints),
                integer(kMaxPrintRecords)});
        return;
    }
    ++prints_;
    const Model &m = engine.model();
    record({"PRINT", integer(s.clock), integer(request.line), printWord(request.what)});
    // Each entity's records count against the budget; the group is closed either way.
    auto room = [&]() { return printRecords_++ < kMaxPrintRecords; };
    switch (request.what) {
    case PrintClass::Clock: {
        room();
        std::int64_t storages = 0;
        for (const Storage &st : m.storages.items)
            storages += st.line != 0 ? 1 : 0;
        record({"CLOCK", integer(s.start), integer(s.clock),
                integer(static_cast<std::int64_t>(m.blocks.size()) - 1),
                integer(static_cast<std::int64_t>(m.facilities.items.size())), integer(storages),
                integer(kMaxTransactions - engine.liveTransactions())});
        break;
    }
    case PrintClass::Blocks: {
        const auto blockCount = static_cast<std::int64_t>(m.blocks.size()) - 1;
        const std::int64_t low = std::max<std::int64_t>(request.low, 1);
        const std::int64_t high = std::min(request.high, blockCount);
        std::vector<std::int64_t> waiting(static_cast<std::size_t>(blockCount) + 1, 0);
        if (low <= high) {
            for (const Xact *x : engine.currentChain()) {
                if (x->blocked || x->place == XactPlace::FacilityDelay ||
                    x->place == XactPlace::StorageDelay || x->place == XactPlace::FacilityPending)
                    ++waiting[static_cast<std::size_t>(x->nextBlock)];
            }
        }
        for (std::int64_t loc = low; loc <= high && room(); ++loc) {
            const Block &b = m.blocks[static_cast<std::size_t>(loc - 1)];
            record({"BLOCK", integer(loc), b.label, blockTypeName(b.type), integer(b.entries),
                    integer(b.current), integer(waiting[static_cast<std::size_t>(loc - 1)])});
        }
        break;
    }
    case PrintClass::Facilities:
        for (const Facility *f : inRange(m.facilities, request.low, request.high)) {
            if (!room())
                break;
            record({"FACILITY", f->name, integer(f->entries), real(facilityUtilization(*f, s)),
                    real(facilityAverageTime(*f, s)), f->available ? "1" : "0",
                    f->owner != 0 ? integer(f->owner) : std::string(), integer(f->pendingCount),
                    integer(static_cast<std::int64_t>(f->interrupted.size())), "0", integer(f->delayCount)});
        }
        break;
    case PrintClass::Queues:
        for (const Queue *q : inRange(m.queues, request.low, request.high)) {
            if (!room())
                break;
            record({"QUEUE", q->name, integer(q->max), integer(q->contents), integer(q->entries),
                    integer(q->zeroEntries), real(queueAverageContents(*q, s)), real(queueAverageTime(*q, s)),
                    real(queueAverageNonzeroTime(*q, s)), "0"});
        }
        break;
    case PrintClass::Storages:
        for (const Storage *st : inRange(m.storages, request.low, request.high)) {
            if (st->line == 0)
                continue;
            if (!room())
                break;
            record({"STORAGE", st->name, integer(st->capacity), integer(st->capacity - st->used),
                    integer(st->min), integer(st->max), integer(st->entries), st->available ? "1" : "0",
                    real(storageAverageContents(*st, s)), real(storageUtilization(*st, s)), "0",
                    integer(st->delayCount)});
        }
        break;
    case PrintClass::Tables:
        for (const Table *t : inRange(m.tables, request.low, request.high)) {
            if (!room())
                break;
            record({"TABLE", t->name, real(tableMean(*t)), real(tableStandardDeviation(*t)), "0",
                    integer(t->entries)});
            std::int64_t cumulative = 0;
            for (std::int32_t r = 0; r < t->ranges; ++r) {
                const std::int64_t frequency = t->frequency[static_cast<std::size_t>(r)];
                cumulative += frequency;
                const std::string low = r == 0 ? std::string() : integer(t->upper + (r - 1) * t->width);
                const std::string high =
                    r == t->ranges - 1 ? std::string() : integer(t->upper + r * t->width);
                const double percent =
                    t->entries > 0 ? 100.0 * static_cast<double>(cumulative) / static_cast<double>(t->entries)
                                   : 0.0;
                ++printRecords_;
                record({"RANGE", t->name, low, high, integer(frequency), real(percent)});
            }
        }
        break;
    case PrintClass::Savevalues:
        for (const Savevalue *v : inRange(m.savevalues, request.low, request.high)) {
            if (!room())
                break;
            record({"SAVEVALUE", v->name, "0", integer(v->value)});
        }
        break;
    case PrintClass::Logics:
        for (const LogicSwitch *ls : inRange(m.logics, request.low, request.high)) {
            if (!room())
                break;
            record({"LOGIC", ls->name, "0", ls->set ? "1" : "0"});
        }
        break;
    case PrintClass::UserChains:
        for (const UserChain *u : inRange(m.userChains, request.low, request.high)) {
            if (!room())
                break;
            record({"USERCHAIN", u->name, integer(u->contents), "0", real(userChainAverageContents(*u, s)),
                    integer(u->entries), integer(u->max), real(userChainAverageTime(*u, s))});
        }
        break;
    }
    record({"ENDPRINT"});
}

} // namespace gpss
