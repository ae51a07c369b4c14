/*
 * Keeps a fixed table of lower-case words and context numbers, copies it into a two-column grid
 * widget and answers keyword help requests from that grid. A request cuts the word out of the
 * line, lowers its Latin letters, scans the grid and opens either a topic or the finder. Lookups
 * read the cells and not the array, so FillHelpGrid has to run before a word can be found. The
 * comparison is exact, so a table word with a capital letter would never match.
 */
#include "helpgrid.h"

#include "helpviewer.h"
#include "helpword.h"

#include <QTableWidget>

namespace {

struct HelpKeyword
{
    const char *word;
    const char *context;
};

// The statement and block names (11..57), then the words of the report (103..308). "std" and
// "dev" are the two halves of STD.DEV. and share one topic.
constexpr HelpKeyword kKeywords[] = {
    {"function", "15"},
    {"variable", "16"},
    {"fvariable", "17"},
    {"bvariable", "18"},
    {"savevalue", "19"},
    {"matrix", "20"},
    {"msavevalue", "21"},
    {"logic", "22"},
    {"initial", "23"},
    {"generate", "24"},
    {"terminate", "25"},
    {"assign", "26"},
    {"priority", "27"},
    {"split", "28"},
    {"assemble", "29"},
    {"gather", "30"},
    {"match", "31"},
    {"advance", "32"},
    {"seize", "33"},
    {"release", "34"},
    {"preempt", "35"},
    {"return", "36"},
    {"storage", "37"},
    {"enter", "38"},
    {"leave", "39"},
    {"transfer", "40"},
    {"select", "41"},
    {"count", "42"},
    {"test", "43"},
    {"gate", "44"},
    {"loop", "45"},
    {"table", "49"},
    {"qtable", "50"},
    {"mark", "51"},
    {"tabulate", "52"},
    {"link", "53"},
    {"unlink", "54"},
    {"simulate", "55"},
    {"end", "56"},
    {"start", "57"},
    {"queue", "11"},
    {"depart", "12"},
    {"clear", "13"},
    {"reset", "14"},
    {"start_time", "103"},
    {"end_time", "104"},
    {"blocks", "105"},
    {"facilities", "106"},
    {"storages", "107"},
    {"free_memory", "108"},
    {"name", "109"},
    {"value", "300"},
    {"type", "111"},
    {"line", "112"},
    {"loc", "113"},
    {"block_type", "114"},
    {"entry_count", "115"},
    {"current_count", "116"},
    {"retry", "301"},
    {"facility", "118"},
    {"entries", "302"},
    {"util", "303"},
    {"ave", "304"},
    {"available", "122"},
    {"owner", "123"},
    {"pend", "124"},
    {"inter", "125"},
    {"delay", "307"},
    {"max", "305"},
    {"cont", "130"},
    {"cap", "138"},
    {"remain", "139"},
    {"min", "140"},
    {"avl", "143"},
    {"mean", "149"},
    {"std", "150"},
    {"range", "152"},
    {"frequency", "153"},
    {"cum", "154"},
    {"user_chain", "155"},
    {"chain_size", "156"},
    {"xact_group", "162"},
    {"group_size", "308"},
    {"numeric_group", "165"},
    {"logicswitch", "168"},
    {"row", "176"},
    {"column", "177"},
    {"cec_xact_number", "179"},
    {"pri", "180"},
    {"current", "182"},
    {"next", "183"},
    {"parameter", "184"},
    {"fec_xact_number", "186"},
    {"bdt", "188"},
    {"dev", "150"},
};
// Each pair needs a row of its own: adding words past 110 stops the build until kHelpGridRows
// grows too.
static_assert(std::size(kKeywords) <= kHelpGridRows);

// A cell that was never filled has no item, and item() gives null for it; such a cell reads as
// empty text.
QString cellText(const QTableWidget &grid, int row, int column)
{
    const QTableWidgetItem *item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

void FillHelpGrid(QTableWidget &HlpGrid)
{
    HlpGrid.setColumnCount(2);
    HlpGrid.setRowCount(kHelpGridRows);
    int row = 0;
    for (const HelpKeyword &keyword : kKeywords) {
        // The grid takes ownership of the items, so nothing here deletes them.
        HlpGrid.setItem(row, 0, new QTableWidgetItem(QLatin1String(keyword.word)));
        HlpGrid.setItem(row, 1, new QTableWidgetItem(QLatin1String(keyword.context)));
        ++row;
    }
}

std::optional<QString> LookUpHelpGrid(const QTableWidget &HlpGrid, const QString &word)
{
    for (int row = 0; row < HlpGrid.rowCount(); ++row) {
        // An empty word equals the first unfilled row after the table and yields its empty second
        // column, not nullopt.
        if (cellText(HlpGrid, row, 0) == word)
            return cellText(HlpGrid, row, 1);
    }
    return std::nullopt;
}

void ShowKeywordHelp(const QTableWidget &HlpGrid, const QString &line, int column, QWidget *caller)
{
    const QString word = HelpWord::lowerLatin(HelpWord::wordAt(line, column));
    const std::optional<QString> context = LookUpHelpGrid(HlpGrid, word);
    bool converted = false;
    // "queue" finds "11" and opens topic 11. Empty text does not convert, so an empty word ends at
    // the finder just as an unknown one does.
    const int number = context ? context->toInt(&converted, 10) : 0;
    if (converted)
        Help::showContext(caller, number);
    else
        Help::showFinder(caller);
}
