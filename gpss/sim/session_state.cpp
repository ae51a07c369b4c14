/*
 * Writes the state of a run as one JSON event. stateEvent() reads the engine through a const
 * reference and passes one JsonWriter through the helpers, which add to whatever object or array
 * is open. The order of the calls is thus the order of the keys, and a helper must close what it
 * opens, or all that follows lands in the wrong place. Lists of transactions are cut at
 * kMaxChainShown, so a long chain does not swell the event, while the sizes and waiting counts
 * come from whole chains.
 */
#include "session_state.hpp"

#include "json_writer.hpp"

#include <algorithm>

namespace gpss {
namespace {

// Sorts pointers, so the registry keeps its own order and no entity is copied. They hold only
// while registry.items is not changed.
template <typename T> std::vector<const T *> byNumber(const Registry<T> &registry)
{
    std::vector<const T *> items;
    for (const T &item : registry.items)
        items.push_back(&item);
    std::sort(items.begin(), items.end(), [](const T *a, const T *b) { return a->number < b->number; });
    return items;
}

std::int64_t size(std::size_t n)
{
    return static_cast<std::int64_t>(n);
}

// A block by its location (1-based) and model line; null before the transaction has entered any.
void block(JsonWriter &w, const Model &m, std::string_view location, std::string_view line,
           std::int32_t index)
{
    // The location is one more than the index: index 0 gives 1. An index outside the list gives
    // two nulls, so both keys are present either way.
    if (index < 0 || static_cast<std::size_t>(index) >= m.blocks.size()) {
        w.key(location).null().key(line).null();
        return;
    }
    w.member(location, std::int64_t{index} + 1).member(line, m.blocks[static_cast<std::size_t>(index)].line);
}

void parameters(JsonWriter &w, const Engine &engine, const Xact &x)
{
    w.key("parameters").beginObject();
    for (int p = 0; p < engine.parameterCount(); ++p) {
        // Parameters equal to 0 are left out, so a reader must take a missing one as 0. params[0]
        // is written under the key "1".
        if (x.params[p] != 0)
            w.member(std::to_string(p + 1), x.params[p]);
    }
    w.endObject();
}

void transaction(JsonWriter &w, const Engine &engine, const Xact &x, bool future)
{
    const Model &m = engine.model();
    w.beginObject().member("number", x.number).member("priority", x.priority);
    // Only transactions listed from the future chain get a time; the active one and those on the
    // current chain are written without it.
    if (future)
        w.member("time", x.time);
    w.member("mark", x.mark).member("assembly", x.assembly);
    block(w, m, "block", "line", x.current);
    block(w, m, "next", "nextLine", x.nextBlock);
    parameters(w, engine, x);
    w.endObject();
}

void chain(JsonWriter &w, std::string_view name, const Engine &engine, const std::vector<const Xact *> &xacts,
           bool future)
{
    // The size is that of the whole chain, even when fewer transactions are listed below.
    w.key(name).beginObject().member("size", size(xacts.size())).key("transactions").beginArray();
    for (std::size_t i = 0; i < xacts.size() && i < kMaxChainShown; ++i)
        transaction(w, engine, *xacts[i], future);
    w.endArray().endObject();
}

// The numbers of the transactions on a linked chain, the first kMaxChainShown of them.
void numbers(JsonWriter &w, std::string_view name, const Xact *head)
{
    w.key(name).beginArray();
    std::size_t shown = 0;
    for (const Xact *x = head; x && shown < kMaxChainShown; x = x->next, ++shown)
        w.value(x->number);
    w.endArray();
}

void blocks(JsonWriter &w, const Engine &engine, const std::vector<const Xact *> &current)
{
    const Model &m = engine.model();
    // Counts waiting transactions by the block they want to enter, not the one they stand in. The
    // whole current chain is scanned, so a count can exceed the number of transactions the event
    // lists.
    std::vector<std::int64_t> waiting(m.blocks.size(), 0);
    for (const Xact *x : current) {
        if (x->blocked || x->place == XactPlace::FacilityDelay || x->place == XactPlace::StorageDelay ||
            x->place == XactPlace::FacilityPending)
            ++waiting[static_cast<std::size_t>(x->nextBlock)];
    }
    w.key("blocks").beginArray();
    // The last block has a place in the counts but is not listed. The session event follows the
    // same rule, so locations agree between the two.
    for (std::size_t i = 0; i + 1 < m.blocks.size(); ++i) {
        const Block &b = m.blocks[i];
        w.beginObject()
            .member("location", size(i + 1))
            .member("line", b.line)
            .member("label", b.label)
            .member("type", blockTypeName(b.type))
            .member("current", b.current)
            .member("entries", b.entries)
            .member("retry", waiting[i])
            .endObject();
    }
    w.endArray();
}

void entities(JsonWriter &w, const Engine &engine)
{
    const Model &m = engine.model();
    // One span is used for all the averages below, so they refer to the same moment.
    const Span s = engine.span();
    w.key("facilities").beginArray();
    for (const Facility *f : byNumber(m.facilities)) {
        w.beginObject()
            .member("name", f->name)
            .member("entries", f->entries)
            .member("utilization", facilityUtilization(*f, s))
            .member("averageTime", facilityAverageTime(*f, s))
            .member("available", f->available);
        // An owner of 0 means that no transaction holds the facility. It is written as null, so
        // the key is present in both cases.
        if (f->owner != 0)
            w.member("owner", f->owner);
        else
            w.key("owner").null();
        numbers(w, "delay", f->delay.front());
        numbers(w, "pending", f->pending.head);
        // The interrupted transactions are held as an indexed list of pointers, not a linked
        // chain, so numbers() cannot write them; the same limit is applied here.
        w.key("interrupted").beginArray();
        for (std::size_t i = 0; i < f->interrupted.size() && i < kMaxChainShown; ++i)
            w.value(f->interrupted[i]->number);
        w.endArray().endObject();
    }
    w.endArray();

    w.key("storages").beginArray();
    for (const Storage *st : byNumber(m.storages)) {
        if (st->line == 0)
            continue;
        w.beginObject()
            .member("name", st->name)
            .member("capacity", st->capacity)
            .member("remaining", st->capacity - st->used)
            .member("min", st->min)
            .member("max", st->max)
            .member("entries", st->entries)
            .member("available", st->available)
            .member("averageContents", storageAverageContents(*st, s))
            .member("utilization", storageUtilization(*st, s));
        numbers(w, "delay", st->delay.front());
        w.endObject();
    }
    w.endArray();

    w.key("queues").beginArray();
    for (const Queue *q : byNumber(m.queues)) {
        w.beginObject()
            .member("name", q->name)
            .member("max", q->max)
            .member("contents", q->contents)
            .member("entries", q->entries)
            .member("zeroEntries", q->zeroEntries)
            .member("averageContents", queueAverageContents(*q, s))
            .member("averageTime", queueAverageTime(*q, s))
            .member("averageNonzeroTime", queueAverageNonzeroTime(*q, s))
            .endObject();
    }
    w.endArray();

    w.key("tables").beginArray();
    for (const Table *t : byNumber(m.tables)) {
        w.beginObject()
            .member("name", t->name)
            .member("mean", tableMean(*t))
            .member("standardDeviation", tableStandardDeviation(*t))
            .member("entries", t->entries)
            .key("ranges")
            .beginArray();
        for (std::int32_t r = 0; r < t->ranges; ++r) {
            // The first range has no lower bound and the last no upper one. With upper 10, width 5
            // and 4 ranges, the bounds are: up to 10, 10 to 15, 15 to 20, and from 20. A table of
            // one range has null at both ends.
            w.beginObject();
            if (r == 0)
                w.key("low").null();
            else
                w.member("low", t->upper + (r - 1) * t->width);
            if (r == t->ranges - 1)
                w.key("high").null();
            else
                w.member("high", t->upper + r * t->width);
            w.member("frequency", t->frequency[static_cast<std::size_t>(r)]).endObject();
        }
        w.endArray().endObject();
    }
    w.endArray();

    w.key("savevalues").beginArray();
    for (const Savevalue *v : byNumber(m.savevalues))
        w.beginObject().member("name", v->name).member("value", v->value).endObject();
    w.endArray();

    w.key("logics").beginArray();
    for (const LogicSwitch *ls : byNumber(m.logics))
        w.beginObject().member("name", ls->name).member("set", ls->set).endObject();
    w.endArray();

    w.key("userChains").beginArray();
    for (const UserChain *u : byNumber(m.userChains)) {
        w.beginObject()
            .member("name", u->name)
            .member("contents", u->contents)
            .member("averageContents", userChainAverageContents(*u, s))
            .member("entries", u->entries)
            .member("max", u->max)
            .member("averageTime", userChainAverageTime(*u, s));
        numbers(w, "members", u->chain.front());
        w.endObject();
    }
    w.endArray();

    w.key("matrices").beginArray();
    for (const Matrix *mx : byNumber(m.matrices)) {
        w.beginObject()
            .member("name", mx->name)
            .member("rows", mx->rows)
            .member("columns", mx->columns)
            .key("cells")
            .beginArray();
        for (std::size_t cell = 0; cell < mx->cells.size(); ++cell) {
            // Zero cells are left out, so a matrix of zeros has an empty list. Cells lie row by
            // row and positions count from 1: with 4 columns, cell 6 is row 2, column 3.
            if (mx->cells[cell] == 0)
                continue;
            const auto at = static_cast<std::int64_t>(cell);
            w.beginArray()
                .value(at / mx->columns + 1)
                .value(at % mx->columns + 1)
                .value(mx->cells[cell])
                .endArray();
        }
        w.endArray().endObject();
    }
    w.endArray();
}

} // namespace

std::string stateEvent(const Engine &engine, const Xact *active)
{
    const Span s = engine.span();
    // Taken once and used both for the waiting counts and for the current list, so the two agree.
    const std::vector<const Xact *> current = engine.currentChain();
    JsonWriter w;
    w.beginObject()
        .member("event", "state")
        .member("clock", s.clock)
        .member("start", s.start)
        .member("terminations", engine.terminationsLeft())
        .member("entries", static_cast<std::int64_t>(engine.blockEntries()));
    blocks(w, engine, current);
    entities(w, engine);
    // The key is written first and must be followed by exactly one value, the transaction or null.
    w.key("active");
    if (active)
        transaction(w, engine, *active, false);
    else
        w.null();
    chain(w, "current", engine, current, false);
    chain(w, "future", engine, engine.futureChain(), true);
    w.endObject();
    return w.take();
}

} // namespace gpss
