// Blocks that set values: ASSIGN, SAVEVALUE, TABULATE, COUNT.
#include "engine.hpp"
#include "engine_hot.hpp"

namespace gpss {

void Engine::doAssign(const Block &b, Xact *x)
{
    std::int64_t v = value(b.b, x);
    if (b.c.present())
        v = truncateToInteger(static_cast<double>(v) * functionValue(b.c.index, x));
    std::int64_t &p = parameter(x, value(b.a, x));
    p = updated(p, static_cast<UpdateMode>(b.mode), v, "ASSIGN");
}

void Engine::doSavevalue(const Block &b, Xact *x)
{
    const std::int64_t v = value(b.b, x);
    Savevalue &s = model_.savevalues.items[static_cast<std::size_t>(savevalueOf(b, x))];
    s.value = updated(s.value, static_cast<UpdateMode>(b.mode), v, "SAVEVALUE");
}

void Engine::doTabulate(std::int32_t ti, const Block &b, Xact *x)
{
    Table &t = model_.tables.items[static_cast<std::size_t>(ti)];
    const std::int64_t v = value(t.argument, x);
    const std::int64_t weight = b.b.present() ? value(b.b, x) : 1;
    if (weight < 0)
        throw RunError(0, "TABULATE: отрицательный вес " + std::to_string(weight));
    enterTable(t, v, weight);
}

void Engine::enterTable(Table &t, std::int64_t v, std::int64_t weight)
{
    std::int64_t range = 0;
    if (v > t.upper)
        range = std::min<std::int64_t>((v - t.upper + t.width - 1) / t.width, t.ranges - 1);
    t.frequency[static_cast<std::size_t>(range)] += weight;
    t.entries += weight;
    if (weight == 0)
        return;
    const double dv = static_cast<double>(v);
    const double w = static_cast<double>(weight);
    const double delta = dv - t.mean;
    t.mean += delta * w / static_cast<double>(t.entries);
    t.squaredDeviations += w * delta * (dv - t.mean);
}

// The value of attribute family f of the entity numbered n (0 when it does not exist yet).
std::int64_t Engine::entityAttribute(Family f, std::int64_t n, Xact *x)
{
    std::int32_t i = -1;
    switch (entityClassOf(f)) {
    case EntityClass::Queue:
        i = model_.queues.find(n);
        break;
    case EntityClass::Facility:
        i = model_.facilities.find(n);
        break;
    case EntityClass::Storage:
        i = model_.storages.find(n);
        if (i >= 0 && model_.storages.items[static_cast<std::size_t>(i)].line == 0)
            i = -1;
        break;
    case EntityClass::Logic:
        i = model_.logics.find(n);
        break;
    case EntityClass::UserChain:
        i = model_.userChains.find(n);
        break;
    default:
        i = model_.savevalues.find(n);
        break;
    }
    return i >= 0 ? attribute(f, i, x) : (f == Family::FV ? 1 : 0); // a facility not met yet is available
}

// Whether the entity numbered n satisfies a GATE condition; entities not met yet are free facilities,
// reset switches, and storages that satisfy nothing.
bool Engine::entityCondition(GateCondition c, std::int64_t n)
{
    switch (c) {
    case GateCondition::U:
    case GateCondition::NU:
    case GateCondition::I:
    case GateCondition::NI:
    case GateCondition::FV:
    case GateCondition::FNV: {
        // A facility not met yet is free, not preempted and available.
        const std::int32_t i = model_.facilities.find(n);
        return i >= 0 ? gateOpen(c, i)
                      : c == GateCondition::NU || c == GateCondition::NI || c == GateCondition::FV;
    }
    case GateCondition::LS:
    case GateCondition::LR: {
        const std::int32_t i = model_.logics.find(n);
        return i >= 0 ? gateOpen(c, i) : c == GateCondition::LR;
    }
    default: {
        const std::int32_t i = model_.storages.find(n);
        return i >= 0 && model_.storages.items[static_cast<std::size_t>(i)].line != 0 && gateOpen(c, i);
    }
    }
}

void Engine::entityRange(const Block &b, Xact *x, std::int64_t &low, std::int64_t &high, const char *block)
{
    low = value(b.b, x);
    high = value(b.c, x);
    if (low < 1 || high < low || high - low > 1000000)
        throw RunError(0, std::string(block) + ": неверный диапазон номеров " + std::to_string(low) + ".." +
                              std::to_string(high));
}

void Engine::doCount(const Block &b, Xact *x)
{
    std::int64_t low = 0, high = 0;
    entityRange(b, x, low, high, "COUNT");
    std::int64_t count = 0;
    if (!b.countsRelation) {
        for (std::int64_t n = low; n <= high; ++n)
            count += entityCondition(static_cast<GateCondition>(b.mode), n) ? 1 : 0;
    } else {
        const std::int64_t against = value(b.d, x);
        for (std::int64_t n = low; n <= high; ++n)
            count +=
                relationHolds(static_cast<Relation>(b.mode), entityAttribute(b.countFamily, n, x), against)
                    ? 1
                    : 0;
    }
    parameter(x, value(b.a, x)) = count;
}

// SELECT: PA := the number of the first entity of B..C that satisfies the condition, or that has the
// least (MIN) or greatest (MAX) value; none found: PA stays and the transaction goes to F.
void Engine::doSelect(const Block &b, std::int32_t bi, Xact *x)
{
    std::int64_t low = 0, high = 0;
    entityRange(b, x, low, high, "SELECT");
    std::int64_t found = 0;
    if (b.selectExtreme != 0) {
        std::int64_t best = 0;
        for (std::int64_t n = low; n <= high; ++n) {
            const std::int64_t v = entityAttribute(b.countFamily, n, x);
            if (found == 0 || (b.selectExtreme < 0 ? v < best : v > best)) {
                found = n;
                best = v;
            }
        }
    } else if (!b.countsRelation) {
        for (std::int64_t n = low; n <= high && found == 0; ++n)
            found = entityCondition(static_cast<GateCondition>(b.mode), n) ? n : 0;
    } else {
        const std::int64_t against = value(b.d, x);
        for (std::int64_t n = low; n <= high && found == 0; ++n)
            found =
                relationHolds(static_cast<Relation>(b.mode), entityAttribute(b.countFamily, n, x), against)
                    ? n
                    : 0;
    }
    if (found != 0)
        parameter(x, value(b.a, x)) = found;
    x->nextBlock = found == 0 && b.targetF >= 0 ? b.targetF : bi + 1;
}

} // namespace gpss
