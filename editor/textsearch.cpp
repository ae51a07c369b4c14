#include "textsearch.h"

namespace TextSearch {
namespace {

// The first match at or after index from; before is the character right in front of from in the
// text being searched (QChar() at its start), which Replace All may already have changed.
qsizetype findFrom(QStringView text, QStringView what, qsizetype from, Options options, QChar before)
{
    if (what.isEmpty() || from < 0 || from > text.size())
        return -1;
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype at = from;
    for (;;) {
        const qsizetype match = text.indexOf(what, at, cs);
        if (match < 0)
            return -1;
        if (!options.wholeWord)
            return match;
        const qsizetype end = match + what.size();
        const QChar left = match == from ? before : text[match - 1];
        const QChar right = end < text.size() ? text[end] : QChar();
        if (!isWordChar(left) && !isWordChar(right))
            return match;
        at = match + 1;
    }
}

QChar charBefore(QStringView text, qsizetype index)
{
    return index > 0 ? text[index - 1] : QChar();
}

} // namespace

bool isWordChar(QChar c)
{
    return c.isLetter() || c.isDigit() || c == u'_';
}

qsizetype editorPosition(QStringView text, qsizetype index)
{
    return index + text.first(index).count(u'\n');
}

qsizetype indexOf(QStringView text, qsizetype pos)
{
    qsizetype position = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (position >= pos)
            return i;
        position += text[i] == u'\n' ? 2 : 1;
    }
    return text.size();
}

qsizetype editorLength(QStringView text)
{
    return editorPosition(text, text.size());
}

qsizetype findIndex(QStringView text, QStringView what, qsizetype from, Options options)
{
    from = qMax<qsizetype>(from, 0);
    return findFrom(text, what, from, options, charBefore(text, from));
}

qsizetype find(QStringView text, QStringView what, qsizetype from, Options options)
{
    if (from > editorLength(text))
        return -1;
    const qsizetype match = findIndex(text, what, indexOf(text, from), options);
    return match < 0 ? -1 : editorPosition(text, match);
}

ReplaceAllPlan planReplaceAll(QStringView text, QStringView what, QStringView replacement, qsizetype from,
                              Options options)
{
    ReplaceAllPlan plan;
    if (what.isEmpty() || from > editorLength(text))
        return plan;
    qsizetype resume = indexOf(text, qMax<qsizetype>(from, 0));
    QChar before = charBefore(text, resume);
    for (;;) {
        const qsizetype match = findFrom(text, what, resume, options, before);
        if (match < 0)
            break;
        plan.matches.append(match);
        if (!replacement.isEmpty())
            before = replacement.back();
        else if (match != resume)
            before = text[match - 1];
        resume = match + what.size();
    }
    if (!plan.matches.isEmpty()) {
        const qsizetype growth = editorLength(replacement) - editorLength(what);
        plan.endPosition = editorPosition(text, plan.matches.constLast()) +
                           (plan.matches.size() - 1) * growth + editorLength(replacement);
    }
    return plan;
}

QString applyPlan(QStringView text, const QList<qsizetype> &matches, qsizetype whatLength,
                  QStringView replacement)
{
    QString result;
    result.reserve(text.size() + matches.size() * (replacement.size() - whatLength));
    qsizetype copied = 0;
    for (qsizetype match : matches) {
        result.append(text.mid(copied, match - copied));
        result.append(replacement);
        copied = match + whatLength;
    }
    result.append(text.mid(copied));
    return result;
}

} // namespace TextSearch
