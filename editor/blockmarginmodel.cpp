#include "blockmarginmodel.h"

#include <algorithm>

namespace {

int digits(qint64 value)
{
    return int(QString::number(value).size());
}

} // namespace

void BlockMarginModel::setCounts(const QList<ModelSession::BlockCount> &blocks)
{
    m_counts.clear();
    m_counts.reserve(blocks.size());
    for (const ModelSession::BlockCount &block : blocks) {
        m_counts.insert(block.line, {block.current, block.entries});
        m_currentDigits = std::max(m_currentDigits, digits(block.current));
        m_entriesDigits = std::max(m_entriesDigits, digits(block.entries));
    }
    m_hasCounts = true;
}

void BlockMarginModel::clearCounts()
{
    m_counts.clear();
    m_hasCounts = false;
    m_activeLine = 0;
    m_currentDigits = m_entriesDigits = minimumDigits;
}

void BlockMarginModel::setActiveLine(int line)
{
    m_activeLine = line;
}

void BlockMarginModel::setStopPoints(const QList<int> &lines)
{
    m_stopPoints = lines;
}

BlockMarginModel::Line BlockMarginModel::line(int line) const
{
    Line shown;
    shown.stopPoint = m_stopPoints.contains(line);
    shown.active = line > 0 && line == m_activeLine;
    const auto found = m_counts.constFind(line);
    if (found != m_counts.cend()) {
        shown.block = true;
        shown.current = QString::number(found->current);
        shown.entries = QString::number(found->entries);
    }
    return shown;
}

QString BlockMarginModel::toolTip(int line) const
{
    const Line shown = this->line(line);
    QStringList parts;
    if (shown.block)
        parts
            << QStringLiteral("Транзактов в блоке: %1, входов в блок: %2").arg(shown.current, shown.entries);
    if (shown.active)
        parts << QStringLiteral("Здесь активный транзакт");
    if (shown.stopPoint)
        parts << QStringLiteral("Точка остановки");
    return parts.join(u'\n');
}
