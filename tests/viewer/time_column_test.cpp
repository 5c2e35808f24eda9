/*
 * Checks that copies of a TimeColumn share one buffer until a non-const access or a resize gives
 * the written copy its own. Const reads keep the sharing, and an empty column shares with nothing.
 */
#include "devices/time_column.h"

#include <gtest/gtest.h>

namespace qg::devices {
namespace {

TEST(TimeColumn, CopiesShareUntilOneIsWritten) {
  TimeColumn a{1.0, 2.0, 3.0};
  TimeColumn b = a;
  EXPECT_TRUE(b.SharesWith(a));
  const TimeColumn& constB = b;
  EXPECT_EQ(constB[1], 2.0);  // reading keeps the sharing
  EXPECT_TRUE(b.SharesWith(a));
  b[1] = 20.0;
  EXPECT_FALSE(b.SharesWith(a));
  EXPECT_EQ(a[1], 2.0);
  EXPECT_EQ(b[1], 20.0);
  b.resize(5);
  EXPECT_EQ(b.size(), 5u);
  EXPECT_EQ(a.size(), 3u);
  TimeColumn empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_FALSE(empty.SharesWith(TimeColumn{}));
  EXPECT_EQ(empty.begin(), empty.end());
}

}  // namespace
}  // namespace qg::devices
