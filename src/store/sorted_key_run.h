// The entries at the front of a table whose keys are in ascending order, as a file the games
// read has them (and the entries a sorted list adds behind them, as long as those keep the
// order), looked up by search instead of hashing. The lines of a sorted list ask for keys in
// nearly that order, so each search starts where the last one ended and mostly takes a step
// or two in a small array of numbers.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/byte_order.h"

namespace lfx {

class SortedKeyRun {
 public:
  // Keys of up to eight bytes and no zero byte order and compare like their numbers: false
  // for any other key, else its number.
  static bool OrderIfFits(std::string_view key, uint64_t& order) {
    if (key.size() > 8) return false;
    order = OrderOfEightBytes(key);
    if (key.empty()) return true;
    // The bytes behind the key's end are zeros of the number's own: set them, then look for
    // a zero byte (the high bit of each byte that was zero).
    const uint64_t padded = order | ((uint64_t{1} << (8 * (8 - key.size()))) - 1);
    return ((padded - 0x0101010101010101ull) & ~padded & 0x8080808080808080ull) == 0;
  }

  // Takes positions 1 to `count` for as long as their keys fit and do not descend; key_of(j)
  // gives the key at position j.
  template <class KeyOf>
  void Build(int count, const KeyOf& key_of) {
    orders_.clear();
    finger_ = 0;
    orders_.reserve(static_cast<size_t>(count));
    for (int j = 1; j <= count; ++j) {
      if (!Extend(key_of(j))) break;
    }
  }

  // Takes the next position too, if its key fits and does not descend.
  bool Extend(std::string_view key) {
    uint64_t order;
    if (!OrderIfFits(key, order) || (!orders_.empty() && order < orders_.back())) return false;
    orders_.push_back(order);
    return true;
  }

  // How many positions from 1 on the run holds.
  int Length() const { return static_cast<int>(orders_.size()); }

  // The lowest position of the run that holds `key`, or 0.
  int Find(std::string_view key) const {
    uint64_t order;
    if (orders_.empty() || !OrderIfFits(key, order)) return 0;
    const size_t at = LowerBoundNear(order);
    finger_ = at;
    return at < orders_.size() && orders_[at] == order ? static_cast<int>(at) + 1 : 0;
  }

  void Release() {
    std::vector<uint64_t>().swap(orders_);
    finger_ = 0;
  }

 private:
  // The first index whose number is not below `order`, searched outward from the finger in
  // steps that double.
  size_t LowerBoundNear(uint64_t order) const {
    const size_t n = orders_.size();
    size_t low, high;
    if (finger_ < n && orders_[finger_] < order) {
      // Everything below `low` is smaller; `high` is n or not smaller.
      low = finger_ + 1;
      high = low;
      for (size_t step = 1; high < n && orders_[high] < order; step *= 2) {
        low = high + 1;
        high = low + step;
      }
      high = std::min(high, n);
    } else {
      // `high` is n or not smaller; everything below `low` is smaller once the loop ends.
      high = std::min(finger_, n);
      low = high;
      for (size_t step = 1; low > 0 && orders_[low - 1] >= order; step *= 2) {
        high = low - 1;
        low = high > step ? high - step : 0;
      }
    }
    return static_cast<size_t>(std::lower_bound(orders_.begin() + static_cast<std::ptrdiff_t>(low),
                                                orders_.begin() + static_cast<std::ptrdiff_t>(high), order) -
                               orders_.begin());
  }

  std::vector<uint64_t> orders_;
  mutable size_t finger_ = 0;
};

}  // namespace lfx
