#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The seeds of an experiment's replications. Replication k (from 1) seeds the simulator's eight random
// streams with RMULT s1,...,s8 where, for stream j (from 1),
//     z  = base + (8 * (k - 1) + j) * 0x9E3779B97F4A7C15      (mod 2^64)
//     z  = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;  z = (z ^ (z >> 27)) * 0x94D049BB133111EB;  z ^= z >> 31
//     sj = z mod 2147483646 + 1
// (SplitMix64), so every replication has its own, always the same, seeds, whatever else runs with it.
namespace ReplicationSeeds {

constexpr std::uint64_t defaultBase = 20261216;
constexpr int streams = 8;

std::array<std::uint32_t, streams> seeds(std::uint64_t base, int replication);

// "RMULT s1,...,s8" of that replication.
QString rmultStatement(std::uint64_t base, int replication);

struct ReplicationModel
{
    QString text;
    int insertedLine = 0; // the line (from 1) holding the RMULT statement
};

// The model as replication k runs it: the RMULT statement stands on a line of its own just before the
// model's first START, so it overrides any seeds the model sets before that START (seeds the model
// sets later, after a CLEAR, still hold). Without a START it goes first.
ReplicationModel replicationModel(const QString &modelText, std::uint64_t base, int replication);

} // namespace ReplicationSeeds
