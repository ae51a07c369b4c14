#include "gpsshighlighter.h"

#include <QTextDocument>

namespace {

// Block states: a block never coloured keeps the default -1.
constexpr int kColoured = 1;

QColor colour(GpssSyntax::Role role, bool dark)
{
    using GpssSyntax::Role;
    // Pairs chosen to read on a white and on a near-black base, the dark ones lighter and less saturated.
    switch (role) {
    case Role::Label:
        return dark ? QColor(0xe0, 0xa0, 0x50) : QColor(0x80, 0x40, 0x00);
    case Role::Keyword:
        return dark ? QColor(0x6c, 0xb6, 0xff) : QColor(0x00, 0x00, 0xa0);
    case Role::Operand:
        return dark ? QColor(0xd8, 0xd8, 0xd8) : QColor(0x20, 0x20, 0x20);
    case Role::Sna:
        return dark ? QColor(0xd0, 0x8c, 0xf0) : QColor(0x80, 0x00, 0x80);
    case Role::Number:
        return dark ? QColor(0x7e, 0xd3, 0x9c) : QColor(0x00, 0x70, 0x30);
    case Role::Comment:
        return dark ? QColor(0x90, 0x98, 0xa0) : QColor(0x70, 0x70, 0x70);
    }
    return {};
}

} // namespace

GpssHighlighter::GpssHighlighter(QObject *parent) : QSyntaxHighlighter(parent) {}

QTextCharFormat GpssHighlighter::format(GpssSyntax::Role role, bool dark)
{
    using GpssSyntax::Role;
    QTextCharFormat f;
    f.setForeground(colour(role, dark));
    if (role == Role::Keyword)
        f.setFontWeight(QFont::Bold);
    if (role == Role::Comment)
        f.setFontItalic(true);
    return f;
}

void GpssHighlighter::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    if (document() == nullptr)
        return;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.userState() == kColoured)
            rehighlightBlock(block);
    }
}

void GpssHighlighter::showBlocks(int first, int last)
{
    m_first = first;
    m_last = last;
    if (document() == nullptr || m_showing)
        return;
    m_showing = true;
    // A range asked for while this one is coloured is coloured next.
    int from = -1;
    int to = -1;
    while (from != m_first || to != m_last) {
        from = m_first;
        to = m_last;
        for (QTextBlock block = document()->findBlockByNumber(from);
             block.isValid() && block.blockNumber() <= to; block = block.next()) {
            if (block.userState() != kColoured)
                rehighlightBlock(block);
        }
    }
    m_showing = false;
}

void GpssHighlighter::editInOne(const std::function<void()> &change)
{
    QTextDocument *text = document();
    if (text == nullptr) {
        change();
        return;
    }
    int from = -1;
    int to = -1;
    const QMetaObject::Connection watch =
        connect(text, &QTextDocument::contentsChange, this, [&](int position, int, int added) {
            from = from < 0 ? position : qMin(from, position);
            to = qMax(to, position + added);
        });
    // The highlighter's own reaction to a change, which would colour every line the change brings; a
    // private slot, reached by its name.
    const char *const changeSignal = SIGNAL(contentsChange(int, int, int));
    const char *const reformatSlot = SLOT(_q_reformatBlocks(int, int, int));
    disconnect(text, changeSignal, this, reformatSlot);
    struct Reconnect
    {
        GpssHighlighter *self;
        QTextDocument *text;
        const char *signal;
        const char *slot;
        QMetaObject::Connection watch;
        ~Reconnect()
        {
            disconnect(watch);
            connect(text, signal, self, slot);
        }
    } reconnect{this, text, changeSignal, reformatSlot, watch};
    change();
    if (from < 0)
        return;
    const QTextBlock first = text->findBlock(from);
    const QTextBlock last = text->findBlock(qMin(to, text->characterCount() - 1));
    rehighlightBlock(first);
    if (last.isValid() && last != first)
        rehighlightBlock(last);
    showBlocks(m_first, m_last);
}

void GpssHighlighter::highlightBlock(const QString &text)
{
    const int number = currentBlock().blockNumber();
    if (number < m_first || number > m_last) {
        // Out of sight: plain until shown. A line coloured before and edited out of sight loses its
        // colours until it is shown again, which is when they matter.
        setCurrentBlockState(-1);
        return;
    }
    for (const GpssSyntax::Span &span : GpssSyntax::spans(text))
        setFormat(span.start, span.length, format(span.role, m_dark));
    setCurrentBlockState(kColoured);
}
