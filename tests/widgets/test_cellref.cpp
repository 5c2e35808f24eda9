/*
 * Checks spreadsheet-style cell references. Column numbers turn into letters and back, and ranges
 * are parsed with their corners normalised to top-left and bottom-right, then formatted again.
 * Columns run 1..16384 (XFD) and rows 1..1048576. Text out of range, or with extra characters,
 * parses to nothing.
 */
#include "widgets/cellref.h"

#include <gtest/gtest.h>

namespace qg::widgets {
namespace {

TEST(CellRef, ColumnLettersRoundTrip) {
  // Letters work as base 26 with no zero digit: 27 = 1*26 + 1 gives AA, and 702 = 26*26 + 26 gives
  // ZZ.
  const std::pair<int, const char*> cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},
                                               {29, "AC"},  {52, "AZ"},   {53, "BA"},
                                               {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& [column, letters] : cases) {
    EXPECT_EQ(ColumnLetters(column), letters);
    EXPECT_EQ(ParseColumnLetters(letters), column) << letters;
  }
  // Columns outside 1..16384 give an empty string rather than a clamped one.
  EXPECT_EQ(ColumnLetters(0), "");
  EXPECT_EQ(ColumnLetters(16385), "");
  // Lower-case letters are accepted.
  EXPECT_EQ(ParseColumnLetters("ac"), 29);
}

TEST(CellRef, ParsesRangesAndNormalisesCorners) {
  // CellRange holds {row, column} pairs, so B2:AC9 reads as rows 2..9 and columns 2..29.
  EXPECT_EQ(ParseRange("B2:AC9"), (CellRange{{2, 2}, {9, 29}}));
  EXPECT_EQ(ParseRange("AC9:B2"), (CellRange{{2, 2}, {9, 29}}));
  // Corners that are mixed, neither top-left nor bottom-right, are still sorted on each axis
  // separately.
  EXPECT_EQ(ParseRange("B9:AC2"), (CellRange{{2, 2}, {9, 29}}));
  EXPECT_EQ(ParseRange(" a1 : c5 "), (CellRange{{1, 1}, {5, 3}}));
  EXPECT_EQ(ParseRange("C3"), (CellRange{{3, 3}, {3, 3}}));
  EXPECT_EQ(FormatRange(*ParseRange("AC9:B2")), "B2:AC9");
  EXPECT_EQ(FormatRange(*ParseRange("A1")), "A1");
  EXPECT_EQ(FormatRange(*ParseRange("XFD1048576")), "XFD1048576");
}

TEST(CellRef, RefusesWhatIsNoReference) {
  for (const char* text : {"", " ", "1", "A", "A0", "0A", "A-1", "XFE1", "A1048577", "A1:", ":B2",
                           "A1:B2:C3", "AB1C", "A 1", "A1B", "ABCD1", "A99999999999",
                           "\xc3\x84"
                           "1",
                           "A1,B2"}) {
    // The text is streamed out so a failure names the case.
    EXPECT_FALSE(ParseRange(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace qg::widgets
