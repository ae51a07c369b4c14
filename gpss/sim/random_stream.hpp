#pragma once
// Lehmer generator x' = 397204094 x mod (2^31 - 1): streams RN1..RN8 with fixed seeds, so a model
// gives the same results on every run.
#include <cstdint>

namespace gpss {

class RandomStream
{
public:
    static constexpr std::uint64_t kModulus = 2147483647u;
    static constexpr std::uint64_t kMultiplier = 397204094u;
    static constexpr double kInverseModulus = 1.0 / 2147483647.0;

    explicit RandomStream(std::uint32_t seed = 1) : state_(seed) {}

    static RandomStream forStream(int index)
    {
        constexpr std::uint32_t kSeeds[8] = {37584381u,   1909996635u, 190999663u, 1235382453u,
                                             1357924680u, 24681357u,   987654321u, 1122334455u};
        return RandomStream(kSeeds[index & 7]);
    }

    // RMULT: a seed 1..kModulus-1 (checked by the compiler).
    void setSeed(std::uint32_t seed) { state_ = seed; }

    std::uint32_t nextRaw()
    {
        // x * a mod (2^31 - 1) by folding the high bits, exact and without a division.
        const std::uint64_t product = std::uint64_t{state_} * kMultiplier;
        std::uint64_t r = (product & kModulus) + (product >> 31);
        if (r >= kModulus)
            r -= kModulus;
        state_ = static_cast<std::uint32_t>(r);
        return state_;
    }
    // In (0, 1).
    double nextFraction() { return static_cast<double>(nextRaw()) * kInverseModulus; }
    // 0..999, the value of the RNj attribute.
    std::int64_t nextPerMille()
    {
        return static_cast<std::int64_t>(std::uint64_t{nextRaw()} * 1000u / kModulus);
    }

private:
    std::uint32_t state_;
};

} // namespace gpss
