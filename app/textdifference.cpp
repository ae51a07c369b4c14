/*
 * Compares and shortens texts line by line. lineDifference strips the lines shared at both ends
 * and lists all that remains, so two separate changes come out as one block, with the unchanged
 * lines between them on both sides.
 */
#include "textdifference.h"

#include <QStringList>

QString lineDifference(const QString &before, const QString &after, int maxLines)
{
    if (before == after)
        return {};
    // An empty text has no lines, not one empty line: a new text is all "+".
    const QStringList a = before.isEmpty() ? QStringList() : before.split(u'\n');
    const QStringList b = after.isEmpty() ? QStringList() : after.split(u'\n');
    qsizetype first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    qsizetype endA = a.size();
    qsizetype endB = b.size();
    // Stopping at first keeps the shared end from overlapping the shared start: for "a\na" against
    // "a", first and endB are both 1, and a single "- a" remains.
    while (endA > first && endB > first && a[endA - 1] == b[endB - 1]) {
        --endA;
        --endB;
    }
    QStringList lines;
    lines << QStringLiteral("Строки с %1:").arg(first + 1);
    for (qsizetype i = first; i < endA; ++i)
        lines << QStringLiteral("- ") + a[i];
    for (qsizetype i = first; i < endB; ++i)
        lines << QStringLiteral("+ ") + b[i];
    // The heading isn't counted: with 40 allowed and 45 changed lines, lines holds 46, more is 5
    // and 41 are kept.
    const qsizetype more = lines.size() - 1 - maxLines;
    if (more > 0) {
        lines = lines.mid(0, maxLines + 1);
        lines << QStringLiteral("… и ещё строк: %1").arg(more);
    }
    return lines.join(u'\n');
}

QString firstLines(const QString &text, int maxLines, int maxWidth)
{
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    const qsizetype more = lines.size() - maxLines;
    if (more > 0)
        lines = lines.mid(0, maxLines);
    for (QString &line : lines) {
        // The ellipsis takes the last place, so a cut line is exactly maxWidth long.
        if (line.size() > maxWidth)
            line = line.left(maxWidth - 1) + u'…';
    }
    if (more > 0)
        lines << QStringLiteral("… и ещё строк: %1").arg(more);
    return lines.join(u'\n');
}
