/*
 * Brings the totals kept by queues, facilities, storages and user chains forward to the clock in a
 * Span, then divides them by elapsed time or by entries. A stored total is settled only up to the
 * entity's last change, so the part since then is worked out here. The entity comes in const and
 * is left as it was, which lets the same figures be asked for at any moment of a run. Time and
 * entry averages go through perUnit, so an empty span gives 0.
 */
#pragma once
// Figures derived from the running totals of the entities, shared by the SNAs and the results file.
#include "model.hpp"

#include <cmath>

namespace gpss {

struct Span
{
    std::int64_t clock = 0;
    std::int64_t start = 0; // clock at the last RESET or CLEAR
    std::int64_t elapsed() const { return clock - start; }
};

// A total per unit (time, entry); 0 while there are no units yet.
inline double perUnit(double total, std::int64_t units)
{
    return units > 0 ? total / static_cast<double>(units) : 0.0;
}

// Contents must have stood unchanged since lastChange: integral 12, contents 3, lastChange 20 and
// clock 24 give 12 + 3 * 4 = 24.
inline std::int64_t queueIntegral(const Queue &q, const Span &s)
{
    return q.integral + q.contents * (s.clock - q.lastChange);
}
inline double queueAverageContents(const Queue &q, const Span &s)
{
    return perUnit(static_cast<double>(queueIntegral(q, s)), s.elapsed());
}
inline double queueAverageTime(const Queue &q, const Span &s)
{
    return perUnit(static_cast<double>(queueIntegral(q, s)), q.entries);
}
inline double queueAverageNonzeroTime(const Queue &q, const Span &s)
{
    // Entries that spent no time add nothing to the integral, so only the divisor is corrected.
    return perUnit(static_cast<double>(queueIntegral(q, s)), q.entries - q.zeroEntries);
}

inline std::int64_t facilityBusyTime(const Facility &f, const Span &s)
{
    // An owner of 0 means free: seizedAt is then ignored and busyTime alone is the answer.
    return f.busyTime + (f.owner != 0 ? s.clock - f.seizedAt : 0);
}
inline double facilityUtilization(const Facility &f, const Span &s)
{
    return perUnit(static_cast<double>(facilityBusyTime(f, s)), s.elapsed());
}
inline double facilityAverageTime(const Facility &f, const Span &s)
{
    return perUnit(static_cast<double>(facilityBusyTime(f, s)), f.entries);
}

inline std::int64_t storageIntegral(const Storage &st, const Span &s)
{
    return st.integral + st.used * (s.clock - st.lastChange);
}
inline double storageAverageContents(const Storage &st, const Span &s)
{
    return perUnit(static_cast<double>(storageIntegral(st, s)), s.elapsed());
}
// Capacity over time: a STORAGE statement between STARTs may change it.
inline std::int64_t storageCapacityIntegral(const Storage &st, const Span &s)
{
    // Both storage integrals run on from the same lastChange, so a change of used or capacity has
    // to settle both first.
    return st.capacityIntegral + st.capacity * (s.clock - st.lastChange);
}
inline double storageUtilization(const Storage &st, const Span &s)
{
    const std::int64_t capacityTime = storageCapacityIntegral(st, s);
    return capacityTime > 0 ? static_cast<double>(storageIntegral(st, s)) / static_cast<double>(capacityTime)
                            : 0.0;
}
inline double storageAverageTime(const Storage &st, const Span &s)
{
    return perUnit(static_cast<double>(storageIntegral(st, s)), st.entries);
}

inline std::int64_t userChainIntegral(const UserChain &u, const Span &s)
{
    return u.integral + u.contents * (s.clock - u.lastChange);
}
inline double userChainAverageContents(const UserChain &u, const Span &s)
{
    return perUnit(static_cast<double>(userChainIntegral(u, s)), s.elapsed());
}
inline double userChainAverageTime(const UserChain &u, const Span &s)
{
    return perUnit(static_cast<double>(userChainIntegral(u, s)), u.entries);
}

inline double tableMean(const Table &t)
{
    return t.entries > 0 ? t.mean : 0.0;
}
// Sample standard deviation of the tabulated values.
inline double tableStandardDeviation(const Table &t)
{
    if (t.entries < 2)
        return 0.0;
    // Values 2, 4 and 6 have squared deviations 4 + 0 + 4 = 8; divided by 2 that is a variance of
    // 4, a deviation of 2.
    const double variance = t.squaredDeviations / static_cast<double>(t.entries - 1);
    return variance > 0 ? std::sqrt(variance) : 0.0;
}

} // namespace gpss
