// PRINT blocks' output in report.gps: the records of the report for the entities asked for, at the
// moment the PRINT ran, between PRINT and ENDPRINT.
#include "results_writer.hpp"

#include <algorithm>
#include <limits>

namespace gpss {
namespace {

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
    case PrintClass::Clock:
        room();
        recordClock(engine);
        break;
    case PrintClass::Blocks: {
        const auto blockCount = static_cast<std::int64_t>(m.blocks.size()) - 1;
        const std::int64_t low = std::max<std::int64_t>(request.low, 1);
        const std::int64_t high =
            std::min({request.high, blockCount, low + (kMaxPrintRecords - printRecords_) - 1});
        printRecords_ += std::max<std::int64_t>(high - low + 1, 0);
        recordBlocks(engine, low, high);
        break;
    }
    case PrintClass::Facilities:
        for (const Facility *f : inRange(m.facilities, request.low, request.high)) {
            if (!room())
                break;
            recordFacility(*f, s);
        }
        break;
    case PrintClass::Queues:
        for (const Queue *q : inRange(m.queues, request.low, request.high)) {
            if (!room())
                break;
            recordQueue(*q, s);
        }
        break;
    case PrintClass::Storages:
        for (const Storage *st : inRange(m.storages, request.low, request.high)) {
            if (st->line == 0)
                continue;
            if (!room())
                break;
            recordStorage(*st, s);
        }
        break;
    case PrintClass::Tables:
        for (const Table *t : inRange(m.tables, request.low, request.high)) {
            if (!room())
                break;
            printRecords_ += recordTable(*t);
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
            recordUserChain(*u, s);
        }
        break;
    }
    record({"ENDPRINT"});
}

} // namespace gpss
