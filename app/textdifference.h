#pragma once

#include <QString>

// The lines where two texts differ, between the lines they share at their start and at their end:
// each line of before there with "- " in front, then each line of after with "+ ". At most maxLines
// lines, then one that says how many more there are. Empty when the texts are the same. An empty text
// has no lines.
QString lineDifference(const QString &before, const QString &after, int maxLines);

// The first maxLines lines of text, each cut to maxWidth characters, then one that says how many more
// there are; blank lines at its end don't count. Tells a user which text it is.
QString firstLines(const QString &text, int maxLines, int maxWidth);
