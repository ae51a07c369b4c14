// Storages: contents over time, and the conditions GATE and COUNT test on facilities and storages.
#include "engine.hpp"
#include "engine_hot.hpp"

namespace gpss {

void Engine::updateStorage(Storage &s, std::int64_t delta)
{
    s.integral += s.used * (clock_ - s.lastChange);
    s.capacityIntegral += s.capacity * (clock_ - s.lastChange);
    s.lastChange = clock_;
    s.used += delta;
    s.max = std::max(s.max, s.used);
    s.min = std::min(s.min, s.used);
}

std::int32_t Engine::conditionEntity(GateCondition c, const Block &b, Xact *x)
{
    switch (c) {
    case GateCondition::U:
    case GateCondition::NU:
    case GateCondition::I:
    case GateCondition::NI:
    case GateCondition::FV:
    case GateCondition::FNV:
        return facilityOf(b, x);
    case GateCondition::LS:
    case GateCondition::LR:
        return b.entity.index >= 0 ? b.entity.index : model_.logics.findOrAdd(entityNumber(b.entity, x), {});
    default:
        return storageOf(b, x);
    }
}

bool Engine::gateOpen(GateCondition c, std::int32_t entity) const
{
    switch (c) {
    case GateCondition::U:
        return model_.facilities.items[static_cast<std::size_t>(entity)].owner != 0;
    case GateCondition::NU:
        return model_.facilities.items[static_cast<std::size_t>(entity)].owner == 0;
    case GateCondition::I:
        return !model_.facilities.items[static_cast<std::size_t>(entity)].interrupted.empty();
    case GateCondition::NI:
        return model_.facilities.items[static_cast<std::size_t>(entity)].interrupted.empty();
    case GateCondition::FV:
        return model_.facilities.items[static_cast<std::size_t>(entity)].available;
    case GateCondition::FNV:
        return !model_.facilities.items[static_cast<std::size_t>(entity)].available;
    case GateCondition::LS:
        return model_.logics.items[static_cast<std::size_t>(entity)].set;
    case GateCondition::LR:
        return !model_.logics.items[static_cast<std::size_t>(entity)].set;
    default:
        break;
    }
    const Storage &s = model_.storages.items[static_cast<std::size_t>(entity)];
    switch (c) {
    case GateCondition::SE:
        return s.used == 0;
    case GateCondition::SNE:
        return s.used != 0;
    case GateCondition::SF:
        return s.used >= s.capacity;
    case GateCondition::SNF:
        return s.used < s.capacity;
    case GateCondition::SV:
        return s.available;
    case GateCondition::SNV:
        return !s.available;
    default:
        return false;
    }
}

} // namespace gpss
