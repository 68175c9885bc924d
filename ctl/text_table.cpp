/*
 * Keeps rows, header first, and lays them out only in Text, padding each cell to its column's
 * widest entry plus two blanks.
 */
#include "ctl/text_table.h"

#include <algorithm>

namespace fcfw::ctl {

TextTable::TextTable(std::vector<std::string> header) { rows_.push_back(std::move(header)); }

void TextTable::AddRow(std::vector<std::string> cells) {
    for (std::string& cell : cells) {
        if (cell.empty()) cell = "-";
    }
    rows_.push_back(std::move(cells));
}

std::string TextTable::Text() const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows_) {
        // Rows may differ in length, so widths grows to the longest row; widths count bytes.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string text;
    for (const auto& row : rows_) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // The last cell gets no padding, so lines carry no trailing blanks; a width of 4 after
            // cell "ab" adds 4 blanks.
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace fcfw::ctl
