#pragma once

#include "gpsssyntax.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <functional>

// Colours a GPSS model as GpssSyntax reads it. Lines are coloured when they are shown: a block outside
// the shown range is left plain until showBlocks reaches it, so that loading a big model costs no more
// than a look at each line. Every line stands on its own, so an edit re-colours only its lines.
class GpssHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit GpssHighlighter(QObject *parent = nullptr);

    // The colour of a role on a light or a dark background.
    static QTextCharFormat format(GpssSyntax::Role role, bool dark);

    // Colours for a dark background; re-colours the lines already coloured.
    void setDark(bool dark);
    bool isDark() const { return m_dark; }

    // Colours the blocks first..last (block numbers) that are not coloured yet, and keeps that range as
    // the one that edits and loads colour at once.
    void showBlocks(int first, int last);

    // Runs change, an edit of many lines at once, without looking at each line it brings; afterwards
    // the lines it touched are coloured as following it line by line would have left them: the
    // first and the last, whose text changed, and those in the shown range.
    void editInOne(const std::function<void()> &change);

protected:
    void highlightBlock(const QString &text) override;

private:
    bool m_dark = false;
    int m_first = 0;
    int m_last = 200;
    // Colouring a block tells the view, which asks again for the lines it shows: one pass at a time.
    bool m_showing = false;
};
