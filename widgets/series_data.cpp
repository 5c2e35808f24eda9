/*
 * Keeps the points of one line series, either in vectors of its own or read in place from shared
 * columns, together with a pyramid of per-block Y minima and maxima that Append, View,
 * Materialize, AddLevel and Compact keep in step with the points. Every point has an absolute
 * index: head_ and tail_ bound the live points, origin_ maps them to storage, and block b of level
 * k covers the absolute points b·8^(k+1) up to (b+1)·8^(k+1) − 1. QueryAbs gets the Y extremes of
 * a range by reading single points at its ragged ends and whole blocks, one level higher at each
 * step, in between. Decimate uses these extremes to turn the points of a visible X range into
 * ColumnRuns, one per pixel column when X is sorted.
 */
#include "widgets/series_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qg::widgets {
namespace {

// DropFront shifts storage only once this many dropped points lie before head_ and they are at
// least as many as the live ones, so each erase moves no more points than were dropped since the
// last shift: amortised constant time per drop.
constexpr std::size_t kCompactAt = 4096;  // dropped points kept before the storage is shifted
// Below this span, scanning point by point is cheaper than aligning to blocks; QueryAbs also uses
// it as the span at which a level's remaining blocks are scanned instead of climbing further.
constexpr std::size_t kLinearBelow = 16;  // ranges this short are scanned point by point

// Starts at +inf and −inf, so the first Take sets both ends; a MinMax that took nothing reports lo
// > hi.
struct MinMax {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  void Take(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  void Take(double l, double h) {
    lo = std::min(lo, l);
    hi = std::max(hi, h);
  }
};

}  // namespace

bool SeriesData::Append(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  // A viewed series gets storage of its own before it grows, because the shared columns are only
  // read.
  if (Viewing()) Materialize();
  // Any decrease clears the flag, and only Clear sets it again; an X equal to the last one keeps
  // the series sorted.
  if (!Empty() && x < AbsX(tail_ - 1)) sorted_ = false;
  xRangeCache_.reset();
  x_.push_back(x);
  y_.push_back(y);
  // a is the new point's absolute index; level 0 is created with the first point, starting at the
  // block that holds a.
  const std::size_t a = tail_++;
  if (levels_.empty()) levels_.push_back(Level{a >> kShift, {}});
  for (std::size_t k = 0; k < levels_.size(); ++k) {
    Level& level = levels_[k];
    // Level k's block of a is a >> 3(k+1), and because points arrive in index order it is new
    // exactly when it is one past the last stored block. For example, a = 64 opens block 8 of
    // level 0 and block 1 of level 1, while a = 65 only widens those two blocks.
    const std::size_t block = a >> (kShift * (k + 1));
    if (block == level.origin + level.blocks.size()) {
      level.blocks.push_back({y, y});
    } else {
      ValueRange& b = level.blocks.back();
      b.lo = std::min(b.lo, y);
      b.hi = std::max(b.hi, y);
    }
  }
  // After an append the top level never holds 16 or more blocks: on reaching 16, a coarser level
  // with two blocks goes on top, and the loop above keeps that level up from then on.
  if (levels_.back().blocks.size() >= 2 * kFan) AddLevel();
  return true;
}

bool SeriesData::View(SharedColumns columns) {
  // A non-empty view needs both pointers. Every check runs before Clear, so a refused view leaves
  // the series as it was.
  if (columns.size > 0 && (!columns.x || !columns.y)) return false;
  bool sorted = true;
  for (std::size_t a = 0; a < columns.size; ++a) {
    if (!std::isfinite(columns.x[a]) || !std::isfinite(columns.y[a])) return false;
    if (a > 0 && columns.x[a] < columns.x[a - 1]) sorted = false;
  }
  Clear();
  // An empty view only clears: view_ stays null, so Viewing() is false afterwards.
  if (columns.size == 0) return true;
  view_ = std::move(columns);
  tail_ = view_.size;
  sorted_ = sorted;
  // The pyramid in one pass, as Append would have left it, but for its finest level: blocks of
  // kFan points are read from the columns when asked, which costs one cache line and saves a
  // pyramid the size of a quarter of the floats.
  levels_.push_back(Level{0, {}});
  // A second level is built only when the unstored finest level would hold 16 or more blocks,
  // which takes at least 121 points ((121 + 7) / 8 = 16). That is the point at which Append would
  // call AddLevel. Each of its blocks takes the 64 Y values straight from the columns.
  if ((tail_ + kFan - 1) / kFan >= 2 * kFan) {
    constexpr std::size_t span = kFan * kFan;
    Level up{0, {}};
    up.blocks.reserve((tail_ + span - 1) / span);
    for (std::size_t a = 0; a < tail_; a += span) {
      MinMax m;
      for (std::size_t b = a; b < std::min(tail_, a + span); ++b) m.Take(view_.y[b]);
      up.blocks.push_back({m.lo, m.hi});
    }
    levels_.push_back(std::move(up));
    while (levels_.back().blocks.size() >= 2 * kFan) AddLevel();
  }
  return true;
}

ValueRange SeriesData::ViewedBlock(std::size_t b) const {
  MinMax m;
  // The last block stops at tail_. The first live block may start before head_, which is harmless
  // because the columns still hold those points.
  const std::size_t end = std::min(tail_, (b + 1) << kShift);
  for (std::size_t a = b << kShift; a < end; ++a) m.Take(view_.y[a]);
  return {m.lo, m.hi};
}

void SeriesData::Materialize() {
  // The finest level is stored from here on, as Append keeps it up.
  Level& base = levels_.front();
  // Needs at least one live point (tail_ − 1 below); DropFront clears a series it empties, so a
  // viewed series always has one. The stored finest level starts at the block that holds head_.
  base.origin = head_ >> kShift;
  base.blocks.clear();
  for (std::size_t b = base.origin; b <= (tail_ - 1) >> kShift; ++b)
    base.blocks.push_back(ViewedBlock(b));
  // Only the live points are copied, so origin_ becomes head_. Resetting view_ releases this
  // series' share of the columns' owner.
  x_.assign(view_.x + head_, view_.x + tail_);
  y_.assign(view_.y + head_, view_.y + tail_);
  origin_ = head_;
  view_ = {};
}

void SeriesData::AddLevel() {
  const Level& below = levels_.back();
  Level up;
  // The parent of child block c is c >> 3, so eight consecutive children fold into one parent, and
  // up.origin is the parent of the first child.
  up.origin = below.origin >> kShift;
  for (std::size_t i = 0; i < below.blocks.size(); ++i) {
    const std::size_t parent = (below.origin + i) >> kShift;
    const ValueRange& child = below.blocks[i];
    if (parent == up.origin + up.blocks.size()) {
      up.blocks.push_back(child);
    } else {
      ValueRange& b = up.blocks.back();
      b.lo = std::min(b.lo, child.lo);
      b.hi = std::max(b.hi, child.hi);
    }
  }
  levels_.push_back(std::move(up));
}

void SeriesData::DropFront(std::size_t n) {
  // n is clamped to the live count, and zero does nothing.
  n = std::min(n, Size());
  if (n == 0) return;
  head_ += n;
  xRangeCache_.reset();
  // Emptying the series resets every absolute index to zero.
  if (Empty()) {
    Clear();
  } else if (!Viewing() && head_ - origin_ >= kCompactAt && head_ - origin_ >= Size()) {
    Compact();
  }
}

void SeriesData::Compact() {
  const auto dropped = static_cast<std::ptrdiff_t>(head_ - origin_);
  x_.erase(x_.begin(), x_.begin() + dropped);
  y_.erase(y_.begin(), y_.begin() + dropped);
  origin_ = head_;
  for (std::size_t k = 0; k < levels_.size(); ++k) {
    Level& level = levels_[k];
    // first is the block that holds head_. It is kept even if it contains dropped points, because
    // queries only read blocks that lie wholly inside the live range. dead is clamped to the
    // number of blocks stored.
    const std::size_t first = head_ >> (kShift * (k + 1));
    const std::size_t dead = std::min(first - level.origin, level.blocks.size());
    level.blocks.erase(level.blocks.begin(),
                       level.blocks.begin() + static_cast<std::ptrdiff_t>(dead));
    level.origin = first;
  }
}

void SeriesData::Clear() {
  x_.clear();
  y_.clear();
  view_ = {};
  origin_ = head_ = tail_ = 0;
  levels_.clear();
  // An empty series counts as sorted.
  sorted_ = true;
  xRangeCache_.reset();
}

void SeriesData::Reserve(std::size_t n) {
  x_.reserve(n);
  y_.reserve(n);
}

std::optional<std::size_t> SeriesData::FindX(double x) const {
  // begin is the oldest live point in storage, so the result is a relative index. lower_bound
  // finds the first X that is at least x, and only an exact match is returned.
  const double* begin = XBase() + (head_ - origin_);
  const double* end = begin + Size();
  const double* it = sorted_ ? std::lower_bound(begin, end, x) : std::find(begin, end, x);
  if (it == end || *it != x) return std::nullopt;
  return static_cast<std::size_t>(it - begin);
}

std::optional<ValueRange> SeriesData::XRange() const {
  if (Empty()) return std::nullopt;
  // For sorted X the first and last points are the extremes. Otherwise one full scan is cached
  // until Append, DropFront or Clear resets the cache.
  if (sorted_) return ValueRange{X(0), X(Size() - 1)};
  if (!xRangeCache_) {
    MinMax m;
    for (std::size_t a = head_; a < tail_; ++a) m.Take(AbsX(a));
    xRangeCache_ = ValueRange{m.lo, m.hi};
  }
  return xRangeCache_;
}

std::optional<ValueRange> SeriesData::YRange() const {
  if (Empty()) return std::nullopt;
  return QueryAbs(head_, tail_);
}

ValueRange SeriesData::YRangeOf(std::size_t first, std::size_t last) const {
  return QueryAbs(head_ + first, head_ + last);
}

ValueRange SeriesData::QueryAbs(std::size_t i, std::size_t j) const {
  MinMax m;
  // i and j are absolute and half-open, j excluded; an empty range returns lo > hi.
  if (j - i <= kLinearBelow) {
    for (std::size_t a = i; a < j; ++a) m.Take(AbsY(a));
    return {m.lo, m.hi};
  }
  // Points are peeled off both ends until i and j are multiples of 8. For example, i = 5 and j =
  // 200 take points 5 to 7 and leave blocks 1 to 24 at level 0; block 24 is then peeled, which
  // leaves blocks 1 and 2 of level 1. Together these cover points 5 to 199.
  constexpr std::size_t mask = kFan - 1;
  while (i < j && (i & mask)) m.Take(AbsY(i++));
  while (j > i && (j & mask)) m.Take(AbsY(--j));
  i >>= kShift;
  j >>= kShift;
  for (std::size_t k = 0; i < j; ++k) {
    const Level& level = levels_[k];
    // While viewing, level 0 is computed per block; the returned temporary is bound to a const
    // reference, which keeps it alive through the Take.
    const bool viewed = k == 0 && Viewing();
    const auto block = [&](std::size_t b) {
      const ValueRange& v = viewed ? ViewedBlock(b) : level.blocks[b - level.origin];
      m.Take(v.lo, v.hi);
    };
    // At the top level, or once the span is short, the remaining blocks are read one by one and
    // the climb ends.
    if (k + 1 == levels_.size() || j - i <= kLinearBelow) {
      for (std::size_t b = i; b < j; ++b) block(b);
      break;
    }
    while (i < j && (i & mask)) block(i++);
    while (j > i && (j & mask)) block(--j);
    i >>= kShift;
    j >>= kShift;
  }
  return {m.lo, m.hi};
}

// Asks for the memory that a range query starting or ending near absolute index a will read, so
// that the misses of the next columns overlap the work on this one.
void SeriesData::Prefetch(std::size_t a) const {
  if (a >= tail_ || a < head_) return;
  __builtin_prefetch(XBase() + (a - origin_));
  if (view_.y)
    __builtin_prefetch(view_.y + a);
  else
    __builtin_prefetch(&y_[a - origin_]);
  // While viewing, level 0 has no stored blocks, so prefetching starts at level 1. It stops at the
  // first level that does not store a's block.
  for (std::size_t k = Viewing() ? 1 : 0; k < levels_.size(); ++k) {
    const Level& level = levels_[k];
    const std::size_t b = a >> (kShift * (k + 1));
    if (b < level.origin || b - level.origin >= level.blocks.size()) break;
    __builtin_prefetch(&level.blocks[b - level.origin]);
  }
}

void SeriesData::Decimate(double x0, double dx, int columns, std::vector<ColumnRun>& out) const {
  out.clear();
  // !(dx > 0.0) also refuses a NaN dx; out is left empty in every refused case.
  if (Empty() || columns <= 0 || !(dx > 0.0)) return;
  if (sorted_) {
    DecimateSorted(x0, 1.0 / dx, columns, out);
  } else {
    DecimateUnsorted(x0, 1.0 / dx, columns, out);
  }
}

void SeriesData::DecimateSorted(double x0, double invDx, int columns,
                                std::vector<ColumnRun>& out) const {
  const double* xs = XBase() + (head_ - origin_);
  const std::size_t n = Size();
  // xRight = x0 + columns · dx; points with X equal to xRight are still in range.
  const double xRight = x0 + columns / invDx;
  const std::size_t i0 = static_cast<std::size_t>(std::lower_bound(xs, xs + n, x0) - xs);
  const std::size_t iEnd = static_cast<std::size_t>(std::upper_bound(xs, xs + n, xRight) - xs);
  const auto u = [&](std::size_t i) { return (xs[i] - x0) * invDx; };
  // Adds a lone point as a run whose first, last, minimum and maximum are all that point.
  const auto single = [&](int column, std::size_t i) {
    const double y = Y(i);
    out.push_back({column, u(i), y, u(i), y, y, y});
  };

  // The last point before x0, as column −1, so that the line enters the plot at the right height.
  if (i0 > 0) single(-1, i0 - 1);
  // Points per column, to guess where the next column starts: with evenly spaced X the guess is
  // right or one off, and the search touches a couple of cache lines instead of a binary
  // search's twenty.
  const double density =
      iEnd > i0 + 1 && u(iEnd - 1) > u(i0) ? (iEnd - 1 - i0) / (u(iEnd - 1) - u(i0)) : 1.0;
  // With 16 or more points per column, the points about three columns ahead are prefetched on each
  // run.
  const bool dense = density >= 2.0 * kFan;
  std::size_t i = i0;
  while (i < iEnd) {
    // c is the column of the run's first point. A point with X = xRight has u = columns and is
    // clamped into the last column, which takes every remaining point up to iEnd.
    const int c = std::min(static_cast<int>(std::floor(u(i))), columns - 1);
    if (dense) Prefetch(head_ + i + static_cast<std::size_t>(3.0 * density));
    std::size_t j = iEnd;
    if (c < columns - 1) {
      const double next = c + 1.0;
      const auto inNext = [&](std::size_t k) { return u(k) >= next; };
      // Example: with 2 points per column and u(i) = 3.2, next is 4 and ahead is 0.8 × 2 = 1.6, so
      // the guess is i + 2. If point i + 2 is already in the next column, the backward search
      // probes i + 1 and stops there.
      const double ahead = std::min((next - u(i)) * density, static_cast<double>(iEnd - i));
      const std::size_t guess =
          std::clamp<std::size_t>(i + 1 + static_cast<std::size_t>(ahead), i + 1, iEnd);
      std::size_t lo, hi;  // the first point of the next column lies in [lo, hi]
      // If the guess is still in column c, the search gallops forward with doubling steps until it
      // finds a point of the next column. Otherwise it gallops back from the guess toward i + 1
      // until it finds a point that is not in the next column.
      if (guess < iEnd && !inNext(guess)) {
        lo = guess + 1;
        hi = lo;
        std::size_t step = 1;
        while (hi < iEnd && !inNext(hi)) {
          lo = hi + 1;
          hi = lo + step;
          step <<= 1;
        }
        hi = std::min(hi, iEnd);
      } else {
        hi = guess;
        lo = guess;
        std::size_t step = 1;
        while (lo > i + 1) {
          const std::size_t probe = lo > i + 1 + step ? lo - step : i + 1;
          if (!inNext(probe)) {
            lo = probe + 1;
            break;
          }
          hi = lo = probe;
          step <<= 1;
        }
      }
      // A binary search inside [lo, hi) finds the boundary; if it finds none there, hi itself is
      // the first point of the next column.
      j = static_cast<std::size_t>(
          std::partition_point(xs + lo, xs + hi,
                               [&](double x) { return (x - x0) * invDx < next; }) -
          xs);
    }
    // Each column that holds points gives exactly one run; a column with no points gives none, and
    // the line jumps straight across it.
    const ValueRange r = YRangeOf(i, j);
    out.push_back({c, u(i), Y(i), u(j - 1), Y(j - 1), r.lo, r.hi});
    i = j;
  }
  // The first point past xRight, as column `columns`, so that the line leaves the plot at the
  // right height.
  if (iEnd < n) single(columns, iEnd);
}

void SeriesData::DecimateUnsorted(double x0, double invDx, int columns,
                                  std::vector<ColumnRun>& out) const {
  const std::size_t n = Size();
  const double xRight = x0 + columns / invDx;
  // Points left of x0 map to −1 and points right of xRight map to `columns`; in-range points are
  // clamped so that X = xRight lands in the last column.
  const auto columnOf = [&](std::size_t i) {
    const double x = X(i);
    if (x < x0) return -1;
    if (x > xRight) return columns;
    return std::min(static_cast<int>(std::floor((x - x0) * invDx)), columns - 1);
  };
  // prev, cur and next are the columns of the previous, the current and the next point; the
  // lookahead lets a stretch of off-plot points keep only its first and its last point.
  int prev = 0;
  int cur = n > 0 ? columnOf(0) : 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int next = i + 1 < n ? columnOf(i + 1) : 0;
    const double u = (X(i) - x0) * invDx;
    const double y = Y(i);
    const bool visible = cur >= 0 && cur < columns;
    if (visible) {
      // A visible point extends the last run only when the point before it was in the same column;
      // coming back to a column later starts a new run.
      if (i > 0 && !out.empty() && out.back().column == cur && prev == cur) {
        ColumnRun& run = out.back();
        run.uLast = u;
        run.yLast = y;
        run.yMin = std::min(run.yMin, y);
        run.yMax = std::max(run.yMax, y);
      } else {
        out.push_back({cur, u, y, u, y, y, y});
      }
    } else {
      // Of several points in a row on one side of the plot only the first and the last can
      // start or end a visible segment.
      const bool first = i == 0 || prev != cur;
      const bool last = i + 1 == n || next != cur;
      if (first || last) out.push_back({cur, u, y, u, y, y, y});
    }
    prev = cur;
    cur = next;
  }
}

}  // namespace qg::widgets
