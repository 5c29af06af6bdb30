/*
 * Folds bytes into four 64-bit lanes, 32 at a time, and mixes the lanes into one fingerprint when
 * asked. Add keeps an unfinished stripe in pending_ until later bytes fill it, so the same bytes
 * cut differently give the same result. Value changes no state, so more bytes may follow it.
 */
#include "base/content_hash.h"

#include <cstring>

namespace lfx {
namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;

// `bits` must lie between 1 and 63: at 0 the right shift would be by 64, which is undefined.
inline uint64_t Rotated(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

// The machines this runs on are all little-endian; a fingerprint is never kept across them
// anyway, only compared on the machine that made it.
inline uint64_t Word(const unsigned char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline uint64_t Round(uint64_t lane, uint64_t word) { return Rotated(lane + word * kPrime2, 31) * kPrime1; }

inline void Stripe(uint64_t* lanes, const unsigned char* at) {
  for (int i = 0; i < 4; ++i) lanes[i] = Round(lanes[i], Word(at + 8 * i));
}

}  // namespace

void ContentHash::Add(const char* data, size_t size) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(data);
  total_ += size;
  if (pending_size_ > 0) {
    // With 20 bytes pending and 50 new ones, 12 complete the stripe, 32 go straight into the lanes
    // and 6 wait in pending_.
    const size_t taken = size < kStripe - pending_size_ ? size : kStripe - pending_size_;
    std::memcpy(pending_ + pending_size_, at, taken);
    pending_size_ += taken;
    at += taken;
    size -= taken;
    if (pending_size_ < kStripe) return;
    Stripe(lanes_, pending_);
    pending_size_ = 0;
  }
  for (; size >= kStripe; at += kStripe, size -= kStripe) Stripe(lanes_, at);
  std::memcpy(pending_, at, size);
  pending_size_ = size;
}

uint64_t ContentHash::Value() const {
  uint64_t value = Rotated(lanes_[0], 1) + Rotated(lanes_[1], 7) + Rotated(lanes_[2], 12) + Rotated(lanes_[3], 18);
  value = (value + total_) * kPrime1;
  for (size_t i = 0; i < pending_size_; ++i) value = Rotated(value ^ pending_[i], 11) * kPrime2;
  value ^= value >> 33;
  value *= kPrime3;
  return value ^ (value >> 29);
}

uint64_t HashOf(std::string_view bytes) {
  ContentHash hash;
  hash.Add(bytes);
  return hash.Value();
}

}  // namespace lfx
