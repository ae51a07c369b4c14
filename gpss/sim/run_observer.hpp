#pragma once
// What watches a run from inside the engine: an interactive session. With one set, the engine runs a
// second instantiation of its loop that calls it; a batch run's loop has none of these calls.
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace gpss {

class Engine;
struct Xact;

class RunObserver
{
public:
    virtual ~RunObserver() = default;

    // The engine it watches, from before the first control statement until the run has ended.
    virtual void attach(Engine &engine) = 0;
    virtual void detach() = 0;

    // The tests the observed loop makes at every attempt and after every move: inline and cheap, so
    // a running session stays close to a batch run.
    // The conditions are joined without branches: each is almost never true, and one branch on them
    // all costs less than four.
    bool wantsAttempt(std::int32_t block, std::uint64_t entries) const
    {
        return (unsigned{entries >= pauseAt_} | unsigned{stopAt_[static_cast<std::size_t>(block)] != 0} |
                unsigned{holding_} | unsigned{attention_.load(std::memory_order_relaxed)}) != 0;
    }
    bool wantsAfterMove(std::uint64_t entries) const
    {
        return (unsigned{entries >= pauseAt_} | unsigned{holding_} |
                unsigned{attention_.load(std::memory_order_relaxed)}) != 0;
    }
    bool wantsClockDone() const { return sampling_; }

    // x is about to try to enter `block`, its next block. May wait while paused, or throw Interrupted.
    virtual void beforeAttempt(const Xact &x, std::int32_t block) = 0;
    // x has stopped moving (it waits, went to the future events chain, or was destroyed).
    virtual void afterMove(const Xact &x) = 0;
    // All events at the present clock are done and the clock is about to move on.
    virtual void clockDone() = 0;

protected:
    std::vector<char> stopAt_;                                          // by block index
    std::uint64_t pauseAt_ = std::numeric_limits<std::uint64_t>::max(); // block entry count to pause at
    bool sampling_ = false;                                             // some attribute is watched
    bool holding_ = false; // some transaction stopped at a stop point and has not entered a block since
    std::atomic<bool> attention_{false}; // a command, a close of the input or a state is due
};

} // namespace gpss
