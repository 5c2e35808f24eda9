#pragma once
// The time stamps of one channel of a data set. Channels recorded together have the same time
// stamps, so a copy shares the stamps instead of duplicating them; the first change through a
// copy gives it stamps of its own (copy on write). A million-record file of sixteen channels
// thus keeps one column of times, not sixteen.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/datetime.h"

namespace qg::devices {

class TimeColumn {
 public:
  using value_type = platform::DateTime;

  TimeColumn() = default;
  TimeColumn(std::vector<value_type> times)  // NOLINT: a vector of times is a column
      : times_(std::make_shared<std::vector<value_type>>(std::move(times))) {}
  TimeColumn(std::initializer_list<value_type> times)
      : TimeColumn(std::vector<value_type>(times)) {}

  std::size_t size() const { return times_ ? times_->size() : 0; }
  bool empty() const { return size() == 0; }
  const value_type* data() const { return times_ ? times_->data() : nullptr; }
  const value_type* begin() const { return data(); }
  const value_type* end() const { return data() + size(); }
  value_type operator[](std::size_t i) const { return (*times_)[i]; }
  value_type front() const { return times_->front(); }
  value_type back() const { return times_->back(); }

  // Writing gives this column stamps of its own when others share them.
  value_type& operator[](std::size_t i) { return Own()[i]; }
  value_type* data() { return times_ ? Own().data() : nullptr; }
  void resize(std::size_t n) { Own().resize(n); }
  void assign(std::size_t n, value_type v) { Own().assign(n, v); }
  void clear() { times_.reset(); }

  // Whether two columns hold the same stamps in memory (not merely equal ones).
  bool SharesWith(const TimeColumn& other) const {
    return times_ != nullptr && times_ == other.times_;
  }

 private:
  std::vector<value_type>& Own() {
    if (!times_)
      times_ = std::make_shared<std::vector<value_type>>();
    else if (times_.use_count() > 1)
      times_ = std::make_shared<std::vector<value_type>>(*times_);
    return *times_;
  }

  std::shared_ptr<std::vector<value_type>> times_;
};

}  // namespace qg::devices
