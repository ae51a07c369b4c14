/*
 * Lays out text cells in columns and returns finished lines. Rows are collected first and measured
 * in render, because a column's width depends on its widest cell across all rows.
 */
#include "text_table.h"

#include <algorithm>

namespace gpssrept {

std::size_t displayWidth(const std::string &utf8)
{
    // Counts the bytes not of the form 10xxxxxx, so each UTF-8 character counts once: "Яa" has
    // three bytes and width 2.
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::addRow(std::vector<std::string> cells)
{
    // render reads row[c] for every column, so each stored row must have exactly one cell per
    // column.
    cells.resize(columns_.size());
    rows_.push_back(std::move(cells));
}

std::vector<std::string> TextTable::render(std::size_t indent) const
{
    constexpr std::size_t gap = 2;
    std::vector<std::size_t> widths;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        std::size_t w = std::max(columns_[c].minWidth, displayWidth(columns_[c].header));
        for (const auto &row : rows_)
            w = std::max(w, displayWidth(row[c]));
        widths.push_back(w);
    }
    auto line = [&](const auto &cellAt) {
        std::string text(indent, ' ');
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const std::string &cell = cellAt(c);
            // Cannot wrap below zero, since widths[c] is a maximum that includes this cell.
            const std::string pad(widths[c] - displayWidth(cell), ' ');
            if (c > 0)
                text.append(gap, ' ');
            text += columns_[c].align == Align::Left ? cell + pad : pad + cell;
        }
        // On an all-blank line npos + 1 is 0, so the whole line is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    std::vector<std::string> lines;
    lines.push_back(line([&](std::size_t c) -> const std::string & { return columns_[c].header; }));
    for (const auto &row : rows_)
        lines.push_back(line([&](std::size_t c) -> const std::string & { return row[c]; }));
    return lines;
}

} // namespace gpssrept
