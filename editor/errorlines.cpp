/*
 * Recognises report lines that name a model line and steps through them. The search by block rests
 * on the parser, whose 0 means "not an error line", so a line numbered 0 is passed over too.
 */
#include "errorlines.h"

#include <QTextBlock>
#include <QTextDocument>

namespace ErrorLines {

int modelLine(QStringView text)
{
    static const QStringView word = u"Строка";
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
    if (!text.sliced(pos).startsWith(word))
        return 0;
    pos += word.size();
    if (pos >= text.size() || text[pos] != u' ')
        return 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    const qsizetype digits = pos;
    // isDigit() also accepts other scripts' digits; the bound at '9' keeps to ASCII. "  Строка 12:
    // x" gives 12, while "Строка 12 x" fails on the missing colon.
    while (pos < text.size() && text[pos].isDigit() && text[pos] <= u'9')
        ++pos;
    if (pos == digits || pos >= text.size() || text[pos] != u':')
        return 0;
    bool ok = false;
    const int line = text.sliced(digits, pos - digits).toInt(&ok);
    return ok ? line : 0;
}

int nextErrorBlock(const QTextDocument &text, int after)
{
    // With `after` at -1 or past the end the block is invalid, and the scan starts at the top.
    const QTextBlock start = text.findBlockByNumber(after);
    // From the block after `after` to the end, then from the top up to `after` itself.
    for (QTextBlock block = start.isValid() ? start.next() : text.begin(); block.isValid();
         block = block.next()) {
        if (modelLine(block.text()) > 0)
            return block.blockNumber();
    }
    // Includes `after` itself, so a sole error line in block 5 is found again from 5.
    for (QTextBlock block = text.begin(); block.isValid() && block.blockNumber() <= after;
         block = block.next()) {
        if (modelLine(block.text()) > 0)
            return block.blockNumber();
    }
    return -1;
}

} // namespace ErrorLines
