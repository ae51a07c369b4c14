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

void Engine::doCount(const Block &b, Xact *x)
{
    const std::int64_t low = value(b.b, x);
    const std::int64_t high = value(b.c, x);
    if (low < 1 || high < low || high - low > 1000000)
        throw RunError(0, "COUNT: неверный диапазон номеров " + std::to_string(low) + ".." +
                              std::to_string(high));
    std::int64_t count = 0;
    if (!b.countsRelation) {
        const GateCondition c = static_cast<GateCondition>(b.mode);
        const bool facility = c == GateCondition::U || c == GateCondition::NU;
        const bool logic = c == GateCondition::LS || c == GateCondition::LR;
        for (std::int64_t n = low; n <= high && logic; ++n) {
            const std::int32_t i = model_.logics.find(n);
            count += (i >= 0 ? gateOpen(c, i) : c == GateCondition::LR) ? 1 : 0; // never set: reset
        }
        for (std::int64_t n = low; n <= high && !logic; ++n) {
            const std::int32_t i = facility ? model_.facilities.find(n) : model_.storages.find(n);
            if (i >= 0 && (facility || model_.storages.items[static_cast<std::size_t>(i)].line != 0))
                count += gateOpen(c, i) ? 1 : 0;
            else if (facility && c == GateCondition::NU)
                ++count; // a facility never used is free
        }
    } else {
        const std::int64_t against = value(b.d, x);
        const EntityClass cls = entityClassOf(b.countFamily);
        for (std::int64_t n = low; n <= high; ++n) {
            std::int32_t i = -1;
            switch (cls) {
            case EntityClass::Queue:
                i = model_.queues.find(n);
                break;
            case EntityClass::Facility:
                i = model_.facilities.find(n);
                break;
            case EntityClass::Storage:
                i = model_.storages.find(n);
                break;
            default:
                i = model_.savevalues.find(n);
                break;
            }
            const std::int64_t v = i >= 0 ? attribute(b.countFamily, i, x) : 0;
            count += relationHolds(static_cast<Relation>(b.mode), v, against) ? 1 : 0;
        }
    }
    parameter(x, value(b.a, x)) = count;
}

} // namespace gpss
