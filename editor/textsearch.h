#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Find and replace over a document's text, free of widgets.
//
// The text has one '\n' between lines, as the document holds it. Positions the user's commands keep
// ("editor positions") count each line break as two characters, as a CR LF file does; indexes count
// it as one, as QString and QTextDocument do. Functions say which one they take.
namespace TextSearch {

struct Options
{
    bool matchCase = false;
    bool wholeWord = false;
};

// A character that makes a neighbour of a match part of the same word.
bool isWordChar(QChar c);

// The editor position of index in text (index may be text.size()).
qsizetype editorPosition(QStringView text, qsizetype index);
// The index of an editor position: the first index whose editor position is at or after pos (a
// position between the two halves of a line break lands after the break); text.size() past the end.
qsizetype indexOf(QStringView text, qsizetype pos);
// How many editor positions a piece of text spans.
qsizetype editorLength(QStringView text);

// The index of the first match of what that begins at or after index from, or -1. An empty what
// never matches.
qsizetype findIndex(QStringView text, QStringView what, qsizetype from, Options options);

// The same in editor positions: the editor position of the first match that begins at or after the
// editor position from, or -1.
qsizetype find(QStringView text, QStringView what, qsizetype from, Options options);

// Replace All from an editor position to the end of the text: each match is replaced, and the search
// goes on right after the inserted text, so a replacement is never searched again (the text before a
// match, for the whole-word test, is the text as already replaced).
struct ReplaceAllPlan
{
    QList<qsizetype> matches; // indexes of the replaced matches in the original text, ascending
    qsizetype endPosition =
        -1; // editor position right after the last replacement in the new text; -1 if none
};
ReplaceAllPlan planReplaceAll(QStringView text, QStringView what, QStringView replacement, qsizetype from,
                              Options options);

// The text with a plan carried out (matches of length whatLength).
QString applyPlan(QStringView text, const QList<qsizetype> &matches, qsizetype whatLength,
                  QStringView replacement);

} // namespace TextSearch
