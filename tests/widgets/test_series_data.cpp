/*
 * Tests SeriesData, the point store behind chart series. It covers appending finite X/Y pairs,
 * dropping from the front, Y range queries, exact X lookup, decimation into per-column runs, and
 * viewing columns held in shared vectors. Each answer is checked against a plain scan (Brute) or
 * against a series built point by point with Append. The tests therefore hold whatever inner
 * structure SeriesData keeps.
 */
#include "widgets/series_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace qg::widgets {
namespace {

// Reference answer: min and max of Y over [first, last), found by scanning. An empty range gives
// +inf and -inf.
ValueRange Brute(const SeriesData& d, std::size_t first, std::size_t last) {
  ValueRange r{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (std::size_t i = first; i < last; ++i) {
    r.lo = std::min(r.lo, d.Y(i));
    r.hi = std::max(r.hi, d.Y(i));
  }
  return r;
}

// Appends and front drops interleaved, through several compactions; every range query must
// agree with a scan of the points.
TEST(SeriesData, RangeQueriesMatchAScanThroughAppendsAndDrops) {
  // Fixed seeds make a failure repeat on every run.
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> value(-1000.0, 1000.0);
  SeriesData d;
  double x = 0.0;
  std::vector<double> model;
  for (int round = 0; round < 40; ++round) {
    // Each round adds up to 3000 points and then drops up to half, so the series both grows and
    // shrinks while model mirrors it.
    const int adds = std::uniform_int_distribution<int>(0, 3000)(rng);
    for (int i = 0; i < adds; ++i) {
      const double y = value(rng);
      // X rises by one for each point, so X stays sorted here.
      ASSERT_TRUE(d.Append(x += 1.0, y));
      model.push_back(y);
    }
    const auto drops = std::uniform_int_distribution<std::size_t>(0, model.size() / 2)(rng);
    d.DropFront(drops);
    model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(drops));
    ASSERT_EQ(d.Size(), model.size());
    // Rounds that drop everything skip the queries, which need at least one point.
    if (model.empty()) continue;
    ASSERT_EQ(d.Y(0), model.front());
    ASSERT_EQ(d.Y(d.Size() - 1), model.back());
    const auto all = d.YRange();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->lo, *std::min_element(model.begin(), model.end()));
    EXPECT_EQ(all->hi, *std::max_element(model.begin(), model.end()));
    for (int q = 0; q < 50; ++q) {
      std::size_t a = std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(rng);
      std::size_t b = std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(rng);
      if (a > b) std::swap(a, b);
      // Passing b + 1 makes the range include b, so it is never empty.
      const ValueRange got = d.YRangeOf(a, b + 1);
      const ValueRange want = Brute(d, a, b + 1);
      ASSERT_EQ(got.lo, want.lo) << a << ".." << b;
      ASSERT_EQ(got.hi, want.hi) << a << ".." << b;
    }
  }
}

TEST(SeriesData, RefusesNonFiniteValues) {
  SeriesData d;
  // A non-finite value in either coordinate is refused and nothing is stored. An empty series then
  // has no YRange.
  EXPECT_FALSE(d.Append(std::nan(""), 1.0));
  EXPECT_FALSE(d.Append(1.0, std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(d.Empty());
  EXPECT_FALSE(d.YRange());
}

TEST(SeriesData, FindsTheFirstExactX) {
  SeriesData d;
  for (double x : {1.0, 2.0, 2.0, 3.0}) d.Append(x, x * 10.0);
  // With duplicate X, FindX returns the first index, here 1 rather than 2.
  EXPECT_EQ(d.FindX(2.0), 1u);
  EXPECT_EQ(d.FindX(3.0), 3u);
  EXPECT_FALSE(d.FindX(2.5));
  // Matching is exact, so even a 1e-12 offset is not found.
  EXPECT_FALSE(d.FindX(2.0 + 1e-12));
  d.DropFront(2);
  EXPECT_EQ(d.FindX(2.0), 0u);  // indices follow the drop
  // A dropped point is no longer found.
  EXPECT_FALSE(d.FindX(1.0));
}

// A clock set back (say at the end of daylight saving) gives X that go backwards: lookups and
// ranges must still be right.
TEST(SeriesData, XGoingBackwardsIsHandled) {
  SeriesData d;
  for (double x : {10.0, 11.0, 12.0, 5.0, 6.0, 11.0}) d.Append(x, x);
  // XSorted turns false once any X goes back.
  EXPECT_FALSE(d.XSorted());
  // 11 occurs at indices 1 and 5, and the first is returned even when X is unsorted.
  EXPECT_EQ(d.FindX(11.0), 1u);
  EXPECT_EQ(d.FindX(5.0), 3u);
  ASSERT_TRUE(d.XRange());
  // XRange spans all points, not just the first and last.
  EXPECT_EQ(d.XRange()->lo, 5.0);
  EXPECT_EQ(d.XRange()->hi, 12.0);
}

// Each visible run holds exactly the points of its column, with their true extremes.
TEST(SeriesData, DecimationKeepsEveryColumnsExtremes) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  SeriesData d;
  for (int i = 0; i < 200000; ++i) d.Append(i * 0.5, noise(rng) + (i == 20001 ? 50.0 : 0.0));
  // Columns 37.3 wide from x0 = 1000 cover 1000..19650, and points 0.5 apart put about 75 in each.
  // The spike at i = 20001 is X 10000.5, column 241.
  const double x0 = 1000.0, dx = 37.3;
  const int columns = 500;
  std::vector<ColumnRun> runs;
  d.Decimate(x0, dx, columns, runs);
  // The first and last runs are neighbours outside the plot, columns -1 and columns.
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs.front().column, -1);  // the neighbour just left of the plot
  EXPECT_EQ(runs.back().column, columns);
  // With sorted X there is at most one run per column, plus the two neighbours.
  EXPECT_LE(runs.size(), static_cast<std::size_t>(columns) + 2);
  struct Want {
    ValueRange r{1e300, -1e300};
    std::size_t first = SIZE_MAX, last = 0;
  };
  std::vector<Want> want(columns);
  for (std::size_t i = 0; i < d.Size(); ++i) {
    const double x = d.X(i);
    if (x < x0 || x > x0 + columns * dx) continue;
    // A point exactly on the right edge would compute column 500, so min folds it into the last
    // column.
    Want& w = want[static_cast<std::size_t>(
        std::min(static_cast<int>(std::floor((x - x0) / dx)), columns - 1))];
    w.r.lo = std::min(w.r.lo, d.Y(i));
    w.r.hi = std::max(w.r.hi, d.Y(i));
    w.first = std::min(w.first, i);
    w.last = i;
  }
  int prev = -1;
  bool sawSpike = false;
  // The two edge runs are skipped, and the inner ones must rise strictly by column.
  for (std::size_t k = 1; k + 1 < runs.size(); ++k) {
    const ColumnRun& r = runs[k];
    ASSERT_GT(r.column, prev);
    prev = r.column;
    const Want& w = want[static_cast<std::size_t>(r.column)];
    ASSERT_NE(w.first, SIZE_MAX);
    EXPECT_EQ(r.yMin, w.r.lo);
    EXPECT_EQ(r.yMax, w.r.hi);
    // yFirst and yLast are the Y of the first and last point in that column.
    EXPECT_EQ(r.yFirst, d.Y(w.first));
    EXPECT_EQ(r.yLast, d.Y(w.last));
    sawSpike = sawSpike || r.yMax > 40.0;
  }
  // The last inner run must be the last column.
  EXPECT_EQ(prev, columns - 1);
  EXPECT_TRUE(sawSpike);
}

TEST(SeriesData, UnsortedDecimationVisitsColumnsInOrder) {
  SeriesData d;
  for (double x : {0.5, 1.5, 1.7, 0.2, -5.0, -6.0, 3.5}) d.Append(x, x);
  std::vector<ColumnRun> runs;
  // A new run starts whenever the column changes, so column 0 appears twice. The two points left
  // of the plot get one run each.
  d.Decimate(0.0, 1.0, 4, runs);
  std::vector<int> columns;
  for (const auto& r : runs) columns.push_back(r.column);
  // 1.5 and 1.7 share a run; of the two points left of the plot both ends are kept.
  EXPECT_EQ(columns, (std::vector<int>{0, 1, 0, -1, -1, 3}));
  // runs[1] holds 1.5 and 1.7, so its extremes are those two.
  EXPECT_EQ(runs[1].yMin, 1.5);
  EXPECT_EQ(runs[1].yMax, 1.7);
}

// A series that shows columns kept elsewhere answers every question as one that was given the
// same points one by one, through front drops and through appends that give it storage of its
// own; sizes on both sides of the pyramid's block boundaries.
TEST(SeriesData, ViewedColumnsAnswerAsAppendedPoints) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(-500.0f, 500.0f);
  // Each size is traced on its own, so a failure names n.
  for (const std::size_t n : {1u, 7u, 8u, 120u, 121u, 128u, 1000u, 1025u, 70000u}) {
    SCOPED_TRACE(n);
    auto xs = std::make_shared<std::vector<double>>(n);
    auto ys = std::make_shared<std::vector<float>>(n);
    for (std::size_t i = 0; i < n; ++i) {
      (*xs)[i] = 100.0 + static_cast<double>(i / 3);  // three points a second
      (*ys)[i] = value(rng);
    }
    SeriesData viewed, appended;
    // The aggregate passes an owner pointer, the X and Y column pointers and a count.
    ASSERT_TRUE(viewed.View({xs, xs->data(), ys->data(), n}));
    for (std::size_t i = 0; i < n; ++i) appended.Append((*xs)[i], (*ys)[i]);
    const auto same = [&](const char* when) {
      SCOPED_TRACE(when);
      ASSERT_EQ(viewed.Size(), appended.Size());
      // A stride of about Size/97 keeps the point-by-point check short on 70000 points.
      for (std::size_t i = 0; i < viewed.Size(); i += 1 + viewed.Size() / 97) {
        ASSERT_EQ(viewed.X(i), appended.X(i));
        ASSERT_EQ(viewed.Y(i), appended.Y(i));
      }
      // Every n is at least 1, so YRange has a value here.
      ASSERT_EQ(viewed.YRange()->lo, appended.YRange()->lo);
      ASSERT_EQ(viewed.YRange()->hi, appended.YRange()->hi);
      for (int q = 0; q < 200; ++q) {
        std::size_t a = std::uniform_int_distribution<std::size_t>(0, viewed.Size() - 1)(rng);
        std::size_t b = std::uniform_int_distribution<std::size_t>(0, viewed.Size() - 1)(rng);
        if (a > b) std::swap(a, b);
        const ValueRange got = viewed.YRangeOf(a, b + 1);
        const ValueRange want = Brute(appended, a, b + 1);
        ASSERT_EQ(got.lo, want.lo) << a << ".." << b;
        ASSERT_EQ(got.hi, want.hi) << a << ".." << b;
      }
      const double x = viewed.X(viewed.Size() / 2);
      EXPECT_EQ(viewed.FindX(x), appended.FindX(x));
      std::vector<ColumnRun> v, w;
      // Decimation starts 3 before the first X, with columns 0.37 wide and 400 of them.
      viewed.Decimate(viewed.X(0) - 3.0, 0.37, 400, v);
      appended.Decimate(appended.X(0) - 3.0, 0.37, 400, w);
      ASSERT_EQ(v.size(), w.size());
      for (std::size_t k = 0; k < v.size(); ++k) {
        EXPECT_EQ(v[k].column, w[k].column);
        EXPECT_EQ(v[k].yMin, w[k].yMin);
        EXPECT_EQ(v[k].yMax, w[k].yMax);
        EXPECT_EQ(v[k].yFirst, w[k].yFirst);
        EXPECT_EQ(v[k].yLast, w[k].yLast);
      }
    };
    same("viewed");
    EXPECT_TRUE(viewed.Viewing());
    // Drops the front while the series is still viewing.
    viewed.DropFront(n / 3);
    appended.DropFront(n / 3);
    same("after a front drop");
    for (int i = 0; i < 300; ++i) {
      const double x = viewed.X(viewed.Size() - 1) + 1.0;
      const float y = value(rng);
      // Appends must all be accepted while the viewed series moves to storage of its own.
      ASSERT_TRUE(viewed.Append(x, y));
      appended.Append(x, y);
    }
    EXPECT_FALSE(viewed.Viewing());
    same("after appends");
  }
}

TEST(SeriesData, ViewRefusesNonFiniteColumns) {
  auto xs = std::make_shared<std::vector<double>>(std::vector<double>{1.0, 2.0, 3.0});
  auto ys = std::make_shared<std::vector<float>>(std::vector<float>{1.0f, 2.0f, 3.0f});
  SeriesData d;
  // d holds one point before the refused views.
  d.Append(9.0, 9.0);
  (*ys)[1] = std::numeric_limits<float>::quiet_NaN();
  // A NaN anywhere in Y refuses the whole view.
  EXPECT_FALSE(d.View({ys, xs->data(), ys->data(), 3}));
  (*ys)[1] = 2.0f;
  (*xs)[2] = std::numeric_limits<double>::infinity();
  // An infinite X is refused the same way.
  EXPECT_FALSE(d.View({xs, xs->data(), ys->data(), 3}));
  ASSERT_EQ(d.Size(), 1u);  // refused: the series is as it was
  EXPECT_EQ(d.X(0), 9.0);
  (*xs)[2] = 3.0;
  // Once every value is finite the view replaces the earlier point, giving size 3.
  ASSERT_TRUE(d.View({xs, xs->data(), ys->data(), 3}));
  EXPECT_EQ(d.Size(), 3u);
  EXPECT_EQ(d.Y(2), 3.0);
}

}  // namespace
}  // namespace qg::widgets
