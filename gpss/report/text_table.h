#pragma once

#include <string>
#include <vector>

namespace gpssrept {

// A block of text in fixed-width columns: each column is as wide as its widest cell (at least its
// minimum), headers and cells aligned alike, so the figures stand under their column words.
class TextTable
{
public:
    enum class Align
    {
        Left,
        Right,
    };
    struct Column
    {
        std::string header;
        Align align = Align::Right;
        std::size_t minWidth = 0;
    };

    explicit TextTable(std::vector<Column> columns);

    // Missing trailing cells are blank; extra cells are an error of the caller and are dropped.
    void addRow(std::vector<std::string> cells);

    // The header line, then one line per row; trailing blanks trimmed.
    std::vector<std::string> render(std::size_t indent) const;

private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
};

// Width of UTF-8 text in characters (each becomes one byte in the report's code page).
std::size_t displayWidth(const std::string &utf8);

} // namespace gpssrept
