// Hash index from a name to the lowest position holding it.
// Positions only ever get added at the end, so keeping the first insert of each name
// yields exactly the first match a scan from the lowest index would find.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace lfx {

inline uint64_t MixBits(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}

// Keys and table names are mostly up to 8 bytes: one mixing step each. The seed keeps
// names that a file or list chose to collide from colliding in this index.
inline uint32_t HashName(const char* data, size_t size, uint64_t seed) {
  uint64_t hash = seed ^ (static_cast<uint64_t>(size) * 0x9E3779B97F4A7C15ull);
  if (size == 0) return static_cast<uint32_t>(MixBits(hash));  // an empty view may have no data
  for (size_t at = 0; at < size; at += 8) {
    uint64_t chunk = 0;
    std::memcpy(&chunk, data + at, size - at < 8 ? size - at : 8);
    hash = MixBits(hash ^ chunk);
  }
  return static_cast<uint32_t>(hash);
}

class FirstMatchIndex {
 public:
  // Each index picks its own seed from where it lives, which differs from run to run.
  FirstMatchIndex() : seed_(MixBits(reinterpret_cast<uintptr_t>(this) ^ 0x5bd1e995u)) {}
  // A known seed, for tests that choose names to collide under it.
  explicit FirstMatchIndex(uint64_t seed) : seed_(seed) {}
  FirstMatchIndex(const FirstMatchIndex& other) = default;
  FirstMatchIndex& operator=(const FirstMatchIndex& other) = default;

  void Clear() {
    slots_.clear();
    used_ = 0;
  }

  // name_of(position) gives the name stored at that position.
  template <class NameOf>
  int Find(std::string_view name, const NameOf& name_of) const {
    if (slots_.empty()) return -1;
    size_t mask = slots_.size() - 1;
    for (size_t i = HashName(name.data(), name.size(), seed_) & mask;; i = (i + 1) & mask) {
      int32_t position = slots_[i];
      if (position < 0) return -1;
      if (std::string_view(name_of(position)) == name) return position;
    }
  }

  // Makes room for `names` names, so adding that many later never rehashes.
  template <class NameOf>
  void Reserve(size_t names, const NameOf& name_of) {
    size_t wanted = 16;
    while (wanted * 3 < names * 4 + 4) wanted *= 2;
    if (wanted > slots_.size()) Rehash(wanted, name_of);
  }

  // Records `position` for `name` unless a lower position already holds that name.
  template <class NameOf>
  void Add(std::string_view name, int32_t position, const NameOf& name_of) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 16 : slots_.size() * 2, name_of);
    size_t mask = slots_.size() - 1;
    size_t probes = 0;
    for (size_t i = HashName(name.data(), name.size(), seed_) & mask;; i = (i + 1) & mask, ++probes) {
      int32_t held = slots_[i];
      if (held < 0) {
        slots_[i] = position;
        ++used_;
        // A long run of taken slots means names that collide under this seed: take another,
        // with room to spare so that chance alone rarely brings this back.
        if (probes > kMaxProbes) {
          seed_ = MixBits(seed_ + 0x9E3779B97F4A7C15ull);
          Rehash(slots_.size() * 2, name_of);
        }
        return;
      }
      if (std::string_view(name_of(held)) == name) return;
    }
  }

  // The most slots any stored name lies away from where its hash points.
  template <class NameOf>
  size_t LongestProbe(const NameOf& name_of) const {
    size_t longest = 0;
    const size_t mask = slots_.size() - 1;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i] < 0) continue;
      const std::string& name = name_of(slots_[i]);
      const size_t distance = (i - (HashName(name.data(), name.size(), seed_) & mask)) & mask;
      if (distance > longest) longest = distance;
    }
    return longest;
  }

 private:
  static constexpr size_t kMaxProbes = 128;

  template <class NameOf>
  void Rehash(size_t size, const NameOf& name_of) {
    std::vector<int32_t> old;
    old.swap(slots_);
    slots_.assign(size, -1);
    size_t mask = slots_.size() - 1;
    for (int32_t position : old) {
      if (position < 0) continue;
      const std::string& name = name_of(position);
      size_t i = HashName(name.data(), name.size(), seed_) & mask;
      while (slots_[i] >= 0) i = (i + 1) & mask;
      slots_[i] = position;
    }
  }

  std::vector<int32_t> slots_;
  size_t used_ = 0;
  uint64_t seed_;
};

}  // namespace lfx
