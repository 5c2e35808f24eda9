#include "shell/print_selection.h"

#include <algorithm>
#include <cctype>

namespace qg::shell {

std::string PrintSelection(const std::string& selection, int lastRow,
                           const std::function<bool(int row)>& column2Empty) {
  const std::string range = selection.substr(0, selection.find(','));
  const auto colon = range.find(':');
  if (colon != std::string::npos) {
    // The end cell splits after its last letter into column and row.
    const std::string head = range.substr(0, colon + 1);
    const std::string end = range.substr(colon + 1);
    const auto letter = std::find_if(end.rbegin(), end.rend(),
                                     [](unsigned char c) { return std::isalpha(c) != 0; });
    const std::size_t split = static_cast<std::size_t>(end.rend() - letter);
    const std::string column = end.substr(0, split), row = end.substr(split);
    if (column.size() > 1 && column > kLastPrintedColumn) return head + kLastPrintedColumn + row;
    return range;
  }
  // The rows of samples end at the first empty date. A column filled to the end (nothing empty
  // before the last two rows) prints every row, where "A1:AA" alone would name no range.
  int row = 0;
  for (int r = 1; r <= lastRow - 2 && row == 0; ++r)
    if (column2Empty && column2Empty(r)) row = r;
  if (row == 0) row = std::max(lastRow, 1);
  return std::string("A1:") + kLastPrintedColumn + std::to_string(row);
}

}  // namespace qg::shell
