// A plain text table: a header row and aligned columns, two blanks apart.
#pragma once

#include <string>
#include <vector>

namespace fcfw::ctl {

class TextTable {
public:
    explicit TextTable(std::vector<std::string> header);

    // Empty cells print as "-", so that every column stays readable.
    void AddRow(std::vector<std::string> cells);
    std::string Text() const;

private:
    std::vector<std::vector<std::string>> rows_;
};

}  // namespace fcfw::ctl
