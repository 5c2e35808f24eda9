/*
 * Table test of PrintSelection, which takes the sheet selection, the last row and a test for an
 * empty date cell and returns the range to print. Only the first part of a selection counts, and a
 * right column past AA is cut to AA. A lone cell prints A1:AA down to the first empty date row, or
 * to the last row when only the last two are empty: 17 of 20 rows filled gives A1:AA18.
 */
#include "shell/print_selection.h"

#include <gtest/gtest.h>

namespace qg::shell {
namespace {

struct SelectionCase {
  const char* name;
  const char* selection;
  int lastRow;
  int filledDates;  // column 2 holds text in rows 1..filledDates
  const char* printed;
};

const SelectionCase kCases[] = {
    {"PastAaCutToAa", "B2:AC9", 40, 40, "B2:AA9"},
    {"LeftOfAaKept", "B2:Z9", 40, 40, "B2:Z9"},
    {"AaKept", "B2:AA9", 40, 40, "B2:AA9"},
    {"FarRightCutToAa", "C3:BA1000", 40, 40, "C3:AA1000"},
    {"ThreeLettersCutToAa", "A1:AAA7", 40, 40, "A1:AA7"},
    {"OneLetterNeverCut", "A1:Z7", 40, 40, "A1:Z7"},
    {"FirstOfSeveralRanges", "B2:AC9,E5", 40, 40, "B2:AA9"},
    {"NoRangeToFirstEmptyDate", "C4", 20, 10, "A1:AA11"},
    {"NoRangeDatesFromRowOne", "A1", 20, 0, "A1:AA1"},
    {"FullColumnToLastRow", "A1", 20, 20, "A1:AA20"},
    {"EmptyOnlyInLastTwoRowsToLastRow", "A1", 20, 18, "A1:AA20"},
    {"EmptyJustBeforeTheLastTwo", "A1", 20, 17, "A1:AA18"},
    {"EmptySheetOneRow", "A1", 0, 0, "A1:AA1"},
};

class PrintSelectionTable : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(PrintSelectionTable, PrintsAsTabled) {
  const SelectionCase& c = GetParam();
  // Fails if asked about a row outside 1..lastRow, so the case with lastRow 0 also shows that no
  // row is asked there.
  const auto empty = [&](int row) {
    EXPECT_GE(row, 1);
    EXPECT_LE(row, c.lastRow);
    return row > c.filledDates;
  };
  EXPECT_EQ(PrintSelection(c.selection, c.lastRow, empty), c.printed);
}

INSTANTIATE_TEST_SUITE_P(Sheet, PrintSelectionTable, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace qg::shell
