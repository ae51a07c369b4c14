#include "timespan.h"

#include <algorithm>

namespace {

// Narrower than this part of the run, a stretch shows nothing the points could tell apart.
constexpr double kNarrowest = 1e-6;

} // namespace

void TimeSpan::setWhole(double low, double high)
{
    m_wholeLow = low;
    m_wholeHigh = std::max(high, low);
    // A part shown stays shown, inside the run (which may have started again from 0).
    if (!m_whole) {
        if (m_high - m_low >= m_wholeHigh - m_wholeLow)
            m_whole = true;
        else
            pan(0);
    }
}

void TimeSpan::zoom(double factor, double at)
{
    const double low = this->low();
    const double high = this->high();
    const double whole = m_wholeHigh - m_wholeLow;
    if (whole <= 0 || factor <= 0)
        return;
    const double width = std::max((high - low) * factor, whole * kNarrowest);
    if (width >= whole) {
        m_whole = true;
        return;
    }
    at = std::clamp(at, low, high);
    const double share = high > low ? (at - low) / (high - low) : 0.5;
    m_low = at - share * width;
    m_high = m_low + width;
    m_whole = false;
    pan(0); // kept inside the run
}

void TimeSpan::pan(double by)
{
    if (m_whole)
        return;
    const double width = m_high - m_low;
    m_low = std::clamp(m_low + by, m_wholeLow, m_wholeHigh - width);
    m_high = m_low + width;
}
