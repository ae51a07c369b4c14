#pragma once

// The stretch of model time a chart shows: the whole run, which grows as the run goes on, or a part
// of it the user zoomed into and moved along. Knows no widget.
class TimeSpan
{
public:
    // The whole run's extent; while the whole is shown, what is shown follows it.
    void setWhole(double low, double high);

    bool isWhole() const { return m_whole; }
    double low() const { return m_whole ? m_wholeLow : m_low; }
    double high() const { return m_whole ? m_wholeHigh : m_high; }

    // Narrows (factor < 1) or widens (factor > 1) what is shown around the time at, which stays where
    // it is on the axis. Widened to the whole run or past it, the whole run is shown again.
    void zoom(double factor, double at);
    // Moves what is shown by a span of time, never past either end of the run.
    void pan(double by);
    void showWhole() { m_whole = true; }

private:
    double m_wholeLow = 0;
    double m_wholeHigh = 1;
    bool m_whole = true;
    double m_low = 0;
    double m_high = 1;
};
