#pragma once

#include "textsearch.h"

#include <QString>

// One find/replace session of a document window, shared by its Find and Replace dialogs: what to
// find and where the next search begins. Knows no widget; the window selects what it finds.
class SearchSession
{
public:
    // What to find, '\n' between lines.
    QString FSearchText;
    // The editor position where the next search begins (a line break counts two).
    int FSearchPos = 0;
    // The last search reached the end of the text.
    bool FSearchEnded = false;
    // A single Replace is running its search.
    bool FReplaceOne = false;

    // A dialog opens on the selection: it is what to find, and where (its editor position).
    void begin(const QString &selection, int editorPosition);
    // A dialog's Find Next: its text, when the user changed it, is what to find from now on.
    void take(const QString &findText);

    // The index in text of the next match from FSearchPos, -1 when there is none; a match moves
    // FSearchPos past it and ends a single Replace's search.
    qsizetype next(const QString &text, TextSearch::Options options);

    // The end of the text was reached; restart: the user wants to search again from the start.
    void ended(bool restart);

    // The match at editor position start was replaced: the search goes on after the replacement.
    void replaced(int start, const QString &replacement);

    // Replace All from FSearchPos; with matches, the search goes on after the last replacement.
    TextSearch::ReplaceAllPlan replaceAll(const QString &text, const QString &replacement,
                                          TextSearch::Options options);
};
