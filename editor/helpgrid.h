#pragma once

#include <QString>

#include <optional>

class QTableWidget;
class QWidget;

// Keyword help: a fixed table of GPSS words and the help context numbers of their topics, kept in
// the main window's hidden grid, and the F1 command that looks the word at the caret up in it.

// Rows of the grid; the rows after the last pair stay empty.
constexpr int kHelpGridRows = 110;

// Writes the keyword table into the grid: column 0 the keyword, column 1 its context number as
// decimal text, one pair per row from row 0 in the table's order.
void FillHelpGrid(QTableWidget &HlpGrid);

// Column 1 of the first row whose column 0 equals word exactly; nothing when no row does.
std::optional<QString> LookUpHelpGrid(const QTableWidget &HlpGrid, const QString &word);

// F1 at column (1-based) of line: the topic of the word there, or the help finder when the word is
// empty, not in the grid or its number does not convert.
void ShowKeywordHelp(const QTableWidget &HlpGrid, const QString &line, int column, QWidget *caller);
