#pragma once
// Which cells of a list sheet go on paper: the selection, kept left of column AA, or without a
// selected range the rows up to the first one whose date is empty.
#include <functional>
#include <string>

namespace qg::shell {

// Nothing right of this column is printed.
inline constexpr const char* kLastPrintedColumn = "AA";

// `selection` is the sheet's selection as text ("B2:AC9"; of several ranges only the first
// counts); `lastRow` the sheet's last used row; `column2Empty(row)` answers whether the cell of
// `row` in column 2 is empty. Answers the range to print as text.
std::string PrintSelection(const std::string& selection, int lastRow,
                           const std::function<bool(int row)>& column2Empty);

}  // namespace qg::shell
