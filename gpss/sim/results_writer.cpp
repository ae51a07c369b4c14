#include "results_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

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

std::string location(std::int32_t blockIndex)
{
    return blockIndex >= 0 ? integer(blockIndex + 1) : std::string();
}

// Entities in the order of their numbers.
template <typename T> std::vector<const T *> byNumber(const Registry<T> &registry)
{
    std::vector<const T *> items;
    for (const T &item : registry.items)
        items.push_back(&item);
    std::sort(items.begin(), items.end(), [](const T *a, const T *b) { return a->number < b->number; });
    return items;
}

} // namespace

ResultsWriter::ResultsWriter(const std::string &modelName)
{
    record({"ZELVAR-GPSS-RESULTS", "1"});
    record({"MODEL", modelName});
}

void ResultsWriter::record(std::initializer_list<std::string> fields)
{
    bool first = true;
    for (const std::string &field : fields) {
        if (!first)
            text_ += '\t';
        first = false;
        for (const char c : field)
            text_ += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
    text_ += '\n';
}

void ResultsWriter::addErrors(const std::vector<Diagnostic> &errors)
{
    for (const Diagnostic &e : errors)
        addError(e);
}

void ResultsWriter::addError(const Diagnostic &error)
{
    record({"ERROR", integer(error.line), error.message});
}

void ResultsWriter::addReport(const Engine &engine)
{
    const Model &m = engine.model();
    const Span s = engine.span();
    record({"REPORT", integer(++reports_)});
    recordClock(engine);
    for (const auto &[name, value] : m.names)
        record({"NAME", name, integer(value)});

    const std::vector<const Xact *> current = engine.currentChain();
    const std::vector<const Xact *> future = engine.futureChain();
    recordBlocks(engine, 1, static_cast<std::int64_t>(m.blocks.size()) - 1);
    for (const Facility *f : byNumber(m.facilities))
        recordFacility(*f, s);
    for (const Queue *q : byNumber(m.queues))
        recordQueue(*q, s);
    for (const Storage *st : byNumber(m.storages)) {
        if (st->line != 0)
            recordStorage(*st, s);
    }
    for (const Table *t : byNumber(m.tables))
        recordTable(*t);
    for (const Savevalue *v : byNumber(m.savevalues))
        record({"SAVEVALUE", v->name, "0", integer(v->value)});
    for (const LogicSwitch *ls : byNumber(m.logics))
        record({"LOGIC", ls->name, "0", ls->set ? "1" : "0"});
    for (const UserChain *u : byNumber(m.userChains))
        recordUserChain(*u, s);
    for (const Matrix *mx : byNumber(m.matrices)) {
        record({"MATRIX", mx->name, integer(mx->rows), integer(mx->columns)});
        for (std::size_t cell = 0; cell < mx->cells.size(); ++cell) {
            if (mx->cells[cell] == 0)
                continue;
            const auto at = static_cast<std::int64_t>(cell);
            record({"MCELL", mx->name, integer(at / mx->columns + 1), integer(at % mx->columns + 1),
                    integer(mx->cells[cell])});
        }
    }

    auto parameters = [&](const Xact *x) {
        std::string text;
        for (int p = 0; p < engine.parameterCount(); ++p) {
            if (x->params[p] == 0)
                continue;
            if (!text.empty())
                text += ' ';
            text += integer(p + 1) + "=" + integer(x->params[p]);
        }
        return text;
    };
    for (const Xact *x : current) {
        record({"CEC", integer(x->number), integer(x->priority), integer(x->mark), integer(x->assembly),
                location(x->current), location(x->nextBlock), parameters(x)});
    }
    for (const Xact *x : future) {
        record({"FEC", integer(x->number), integer(x->priority), integer(x->time), integer(x->assembly),
                location(x->current), location(x->nextBlock), parameters(x)});
    }
    record({"ENDREPORT"});
}

void ResultsWriter::recordClock(const Engine &engine)
{
    const Model &m = engine.model();
    const Span s = engine.span();
    std::int64_t storages = 0;
    for (const Storage &st : m.storages.items)
        storages += st.line != 0 ? 1 : 0;
    record({"CLOCK", integer(s.start), integer(s.clock),
            integer(static_cast<std::int64_t>(m.blocks.size()) - 1),
            integer(static_cast<std::int64_t>(m.facilities.items.size())), integer(storages),
            integer(kMaxTransactions - engine.liveTransactions())});
}

// BLOCK records for locations low..high (within the model); RETRY counts the transactions waiting to
// enter each block.
void ResultsWriter::recordBlocks(const Engine &engine, std::int64_t low, std::int64_t high)
{
    const Model &m = engine.model();
    const auto blockCount = static_cast<std::int64_t>(m.blocks.size()) - 1;
    low = std::max<std::int64_t>(low, 1);
    high = std::min(high, blockCount);
    if (low > high)
        return;
    std::vector<std::int64_t> waiting(static_cast<std::size_t>(blockCount) + 1, 0);
    for (const Xact *x : engine.currentChain()) {
        if (x->blocked || x->place == XactPlace::FacilityDelay || x->place == XactPlace::StorageDelay ||
            x->place == XactPlace::FacilityPending)
            ++waiting[static_cast<std::size_t>(x->nextBlock)];
    }
    for (std::int64_t loc = low; loc <= high; ++loc) {
        const auto i = static_cast<std::size_t>(loc - 1);
        const Block &b = m.blocks[i];
        record({"BLOCK", integer(loc), b.label, blockTypeName(b.type), integer(b.entries), integer(b.current),
                integer(waiting[i])});
    }
}

void ResultsWriter::recordFacility(const Facility &f, const Span &s)
{
    record({"FACILITY", f.name, integer(f.entries), real(facilityUtilization(f, s)),
            real(facilityAverageTime(f, s)), f.available ? "1" : "0",
            f.owner != 0 ? integer(f.owner) : std::string(), integer(f.pendingCount),
            integer(static_cast<std::int64_t>(f.interrupted.size())), "0", integer(f.delayCount)});
}

void ResultsWriter::recordQueue(const Queue &q, const Span &s)
{
    record({"QUEUE", q.name, integer(q.max), integer(q.contents), integer(q.entries), integer(q.zeroEntries),
            real(queueAverageContents(q, s)), real(queueAverageTime(q, s)),
            real(queueAverageNonzeroTime(q, s)), "0"});
}

void ResultsWriter::recordStorage(const Storage &st, const Span &s)
{
    record({"STORAGE", st.name, integer(st.capacity), integer(st.capacity - st.used), integer(st.min),
            integer(st.max), integer(st.entries), st.available ? "1" : "0",
            real(storageAverageContents(st, s)), real(storageUtilization(st, s)), "0",
            integer(st.delayCount)});
}

std::int32_t ResultsWriter::recordTable(const Table &t)
{
    record({"TABLE", t.name, real(tableMean(t)), real(tableStandardDeviation(t)), "0", integer(t.entries)});
    std::int64_t cumulative = 0;
    for (std::int32_t r = 0; r < t.ranges; ++r) {
        const std::int64_t frequency = t.frequency[static_cast<std::size_t>(r)];
        cumulative += frequency;
        const std::string low = r == 0 ? std::string() : integer(t.upper + (r - 1) * t.width);
        const std::string high = r == t.ranges - 1 ? std::string() : integer(t.upper + r * t.width);
        const double percent =
            t.entries > 0 ? 100.0 * static_cast<double>(cumulative) / static_cast<double>(t.entries) : 0.0;
        record({"RANGE", t.name, low, high, integer(frequency), real(percent)});
    }
    return t.ranges;
}

void ResultsWriter::recordUserChain(const UserChain &u, const Span &s)
{
    record({"USERCHAIN", u.name, integer(u.contents), "0", real(userChainAverageContents(u, s)),
            integer(u.entries), integer(u.max), real(userChainAverageTime(u, s))});
}

std::string ResultsWriter::finish(double runSeconds)
{
    record({"END", real(runSeconds)});
    return std::move(text_);
}

} // namespace gpss
