/*
 * Carries a search from one match to the next, with the place kept as an editor position and the
 * matching done on string indexes. next() converts the position to an index before the search and
 * the match back afterwards.
 */
#include "searchsession.h"

void SearchSession::begin(const QString &selection, int editorPosition)
{
    FSearchText = selection;
    FSearchPos = editorPosition;
}

void SearchSession::take(const QString &findText)
{
    if (findText != FSearchText)
        FSearchText = findText;
}

qsizetype SearchSession::next(const QString &text, TextSearch::Options options)
{
    const qsizetype match =
        TextSearch::findIndex(text, FSearchText, TextSearch::indexOf(text, FSearchPos), options);
    if (match < 0)
        return match;
    // In "x\nab" the match "ab" has index 2 but editor position 3, so the next search begins at 5.
    FSearchPos = int(TextSearch::editorPosition(text, match) + TextSearch::editorLength(FSearchText));
    FReplaceOne = false;
    return match;
}

void SearchSession::ended(bool restart)
{
    if (restart)
        FSearchPos = 0;
    FSearchEnded = true;
    FReplaceOne = false;
}

void SearchSession::replaced(int start, const QString &replacement)
{
    // Going on behind the replacement keeps "a" replaced by "aa" from being found again inside
    // itself.
    FSearchPos = int(start + TextSearch::editorLength(replacement));
}

TextSearch::ReplaceAllPlan SearchSession::replaceAll(const QString &text, const QString &replacement,
                                                     TextSearch::Options options)
{
    const TextSearch::ReplaceAllPlan plan =
        TextSearch::planReplaceAll(text, FSearchText, replacement, FSearchPos, options);
    if (!plan.matches.isEmpty()) {
        FSearchPos = int(plan.endPosition);
        FReplaceOne = false;
    }
    return plan;
}
