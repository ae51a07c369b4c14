#include "chartattributes.h"

#include <QList>

#include <array>
#include <cmath>
#include <utility>

namespace {

// Colours told apart at a glance, dark enough on white; past them, hues spread around the circle.
// Their count is prime, so that every step of the search below meets each colour once.
constexpr std::array<QRgb, 13> kPalette = {
    0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b, 0xe377c2,
    0x17becf, 0x7f7f7f, 0xbcbd22, 0x000080, 0x800000, 0x008080,
};

// A hash of the name that is the same in every run and on every machine (not Qt's, which is seeded).
quint32 nameHash(const QString &name)
{
    quint32 h = 2166136261u;
    for (const QChar c : name) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

QHash<QString, ChartAttributes> &memory()
{
    static QHash<QString, ChartAttributes> kept;
    return kept;
}

} // namespace

ChartAttributes::Asked ChartAttributes::ask(const QString &attribute)
{
    if (m_drawn.contains(attribute))
        return Asked::Drawn;
    if (m_waiting.contains(attribute))
        return Asked::Waiting;
    m_waiting.append(attribute);
    return Asked::Send;
}

bool ChartAttributes::answer(const QString &attribute, bool watched)
{
    if (!m_waiting.removeOne(attribute))
        return false;
    if (watched) {
        m_drawn.append(attribute);
        m_colours.insert(attribute, freeColour(attribute));
    } else {
        m_colours.remove(attribute);
    }
    return true;
}

bool ChartAttributes::remove(const QString &attribute)
{
    // Its colour stays its own, should it be drawn again.
    return m_drawn.removeOne(attribute);
}

QStringList ChartAttributes::dropWaiting()
{
    return std::exchange(m_waiting, {});
}

ChartAttributes ChartAttributes::forNextRun() const
{
    ChartAttributes next;
    next.m_waiting = m_drawn + m_waiting;
    next.m_colours = m_colours;
    return next;
}

QColor ChartAttributes::freeColour(const QString &attribute) const
{
    QList<QColor> taken;
    for (const QString &other : m_drawn) {
        if (other != attribute)
            taken.append(m_colours.value(other));
    }
    const QColor before = m_colours.value(attribute);
    if (before.isValid() && !taken.contains(before))
        return before;
    // The name's own place in the palette or, when another line has it, the first one free in steps
    // of the name's own length (so that names of one place do not all crowd its neighbours).
    const quint32 hash = nameHash(attribute);
    const std::size_t size = kPalette.size();
    const std::size_t step = 1 + (hash / size) % (size - 1);
    for (std::size_t i = 0; i < size; ++i) {
        const QColor colour(kPalette[(hash + i * step) % size]);
        if (!taken.contains(colour))
            return colour;
    }
    // More lines than the palette: hues a golden angle apart, from the name's own.
    for (int k = 0;; ++k) {
        const double hue = std::fmod((hash % 360) + k * 137.508, 360.0) / 360.0;
        const QColor colour = QColor::fromHsvF(float(hue), k % 2 ? 0.6f : 0.9f, k % 3 ? 0.75f : 0.55f);
        if (!taken.contains(colour))
            return colour;
    }
}

void ChartAttributes::remember(const QString &model, const ChartAttributes &attributes)
{
    memory().insert(model, attributes);
}

ChartAttributes ChartAttributes::remembered(const QString &model)
{
    return memory().value(model).forNextRun();
}
