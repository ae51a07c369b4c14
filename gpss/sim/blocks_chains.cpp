// User chains (LINK, UNLINK) and logic switches (LOGIC).
#include "engine.hpp"
#include "engine_hot.hpp"

namespace gpss {

void Engine::updateUserChain(UserChain &u, std::int64_t delta)
{
    u.integral += u.contents * (clock_ - u.lastChange);
    u.lastChange = clock_;
    u.contents += delta;
    if (delta > 0)
        u.entries += delta;
    u.max = std::max(u.max, u.contents);
}

void Engine::doLogic(const Block &b, Xact *x)
{
    const std::int32_t i =
        b.entity.index >= 0 ? b.entity.index : model_.logics.findOrAdd(entityNumber(b.entity, x), {});
    LogicSwitch &ls = model_.logics.items[static_cast<std::size_t>(i)];
    switch (static_cast<LogicMode>(b.mode)) {
    case LogicMode::Set:
        ls.set = true;
        break;
    case LogicMode::Reset:
        ls.set = false;
        break;
    case LogicMode::Invert:
        ls.set = !ls.set;
        break;
    }
}

bool Engine::doLink(const Block &b, std::int32_t bi, Xact *x)
{
    UserChain &u = model_.userChains.items[static_cast<std::size_t>(userChainOf(b, x))];
    const LinkOrder order = static_cast<LinkOrder>(b.mode);
    const std::int64_t key = order == LinkOrder::Parameter ? parameter(x, value(b.a, x)) : 0;
    transit(x, bi);
    if (b.targetC >= 0 && !u.linkIndicator) {
        // The first comer goes on (to C) and marks the chain's resource as taken.
        u.linkIndicator = true;
        x->nextBlock = b.targetC;
        return true;
    }
    x->nextBlock = bi + 1;
    cecRemove(x);
    x->place = XactPlace::UserChain;
    x->userChain = static_cast<std::int32_t>(&u - model_.userChains.items.data());
    switch (order) {
    case LinkOrder::Fifo:
        u.chain.linkFifo(x);
        break;
    case LinkOrder::Lifo:
        u.chain.linkLifo(x);
        break;
    case LinkOrder::Parameter:
        u.chain.linkByKey(x, key);
        break;
    }
    updateUserChain(u, 1);
    return false;
}

void Engine::doUnlink(const Block &b, std::int32_t bi, Xact *x)
{
    UserChain &u = model_.userChains.items[static_cast<std::size_t>(userChainOf(b, x))];
    if (u.chain.empty())
        u.linkIndicator = false; // nobody waits: the next LINK with C goes straight on
    std::int64_t wanted = b.all ? -1 : value(b.c, x);
    if (!b.all && wanted < 0)
        throw RunError(0, "UNLINK: отрицательное число выводимых " + std::to_string(wanted));
    const bool matching = b.d.present();
    std::int64_t parameterNumber = 0, against = 0;
    if (matching) {
        parameterNumber = value(b.d, x);
        against = b.e.present() ? value(b.e, x) : parameter(x, parameterNumber);
    }
    std::int64_t unlinked = 0;
    Xact *w = b.back ? u.chain.back() : u.chain.front();
    while (w && wanted != 0) {
        u.chain.prefetchAhead(b.back);
        Xact *following = b.back ? UserChainLinks::before(w) : UserChainLinks::after(w);
        if (!matching || parameter(w, parameterNumber) == against) {
            u.chain.remove(w);
            updateUserChain(u, -1);
            w->nextBlock = b.targetB;
            w->userChain = -1;
            w->linkKey = 0;
            w->seq = ++cecSeq_;
            cecInsert(w);
            restart_ = true;
            ++unlinked;
            if (wanted > 0)
                --wanted;
        }
        w = following;
    }
    x->nextBlock = unlinked == 0 && b.targetF >= 0 ? b.targetF : bi + 1;
}

} // namespace gpss
