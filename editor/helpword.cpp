/*
 * Cuts the word around a caret out of a line and lowers its Latin letters for a lookup.
 */
#include "helpword.h"

namespace HelpWord {

bool isWordChar(QChar c)
{
    return c.unicode() >= 0x41 && c.unicode() <= 0x7A;
}

QString wordAt(const QString &line, int column)
{
    // Positions count from 1, as the caret's column does; S[p] is line[p - 1].
    const int length = int(line.size());
    // In "A SEIZE" at column 5, p goes from 4 back to 2, so start is 3, end is 8 and the result
    // "SEIZE".
    int p = qBound(0, column - 1, length);
    while (p >= 1 && isWordChar(line.at(p - 1)))
        --p;
    const int start = p + 1;
    int end = start;
    while (end <= length && isWordChar(line.at(end - 1)))
        ++end;
    return line.mid(start - 1, end - start);
}

QString lowerLatin(const QString &word)
{
    QString lower = word;
    for (QChar &c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

} // namespace HelpWord
