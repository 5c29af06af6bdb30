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
  // Without these a vector of tables would copy every table's entries each time it grows.
  FirstMatchIndex(FirstMatchIndex&& other) noexcept = default;
  FirstMatchIndex& operator=(FirstMatchIndex&& other) noexcept = default;

  void Clear() {
    slots_.clear();
    used_ = 0;
  }
  void Release() {
    std::vector<uint64_t>().swap(slots_);
    used_ = 0;
  }

  // name_of(position) gives the name stored at that position.
  template <class NameOf>
  int Find(std::string_view name, const NameOf& name_of) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    const uint32_t hash = HashName(name.data(), name.size(), seed_);
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const uint64_t slot = slots_[i];
      if (slot == kEmpty) return -1;
      if (HashOf(slot) == hash && std::string_view(name_of(PositionOf(slot))) == name) return PositionOf(slot);
    }
  }

  // Makes room for `names` names, so adding that many later never rehashes.
  template <class NameOf>
  void Reserve(size_t names, const NameOf& name_of) {
    size_t wanted = 16;
    while (wanted * 3 < names * 4 + 4) wanted *= 2;
    if (wanted > slots_.size()) Rehash(wanted, name_of, false);
  }

  // Records `position` for `name` unless a lower position already holds that name.
  template <class NameOf>
  void Add(std::string_view name, int32_t position, const NameOf& name_of) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 16 : slots_.size() * 2, name_of, false);
    const size_t mask = slots_.size() - 1;
    const uint32_t hash = HashName(name.data(), name.size(), seed_);
    size_t probes = 0;
    for (size_t i = hash & mask;; i = (i + 1) & mask, ++probes) {
      const uint64_t slot = slots_[i];
      if (slot == kEmpty) {
        slots_[i] = Slot(hash, position);
        ++used_;
        // A long run of taken slots means names that collide under this seed: take another,
        // with room to spare so that chance alone rarely brings this back.
        if (probes > kMaxProbes) {
          seed_ = MixBits(seed_ + 0x9E3779B97F4A7C15ull);
          Rehash(slots_.size() * 2, name_of, true);
        }
        return;
      }
      if (HashOf(slot) == hash && std::string_view(name_of(PositionOf(slot))) == name) return;
    }
  }

  // The most slots any stored name lies away from where its hash points.
  template <class NameOf>
  size_t LongestProbe(const NameOf& name_of) const {
    size_t longest = 0;
    const size_t mask = slots_.size() - 1;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i] == kEmpty) continue;
      const std::string_view name = name_of(PositionOf(slots_[i]));
      const size_t distance = (i - (HashName(name.data(), name.size(), seed_) & mask)) & mask;
      if (distance > longest) longest = distance;
    }
    return longest;
  }

 private:
  static constexpr size_t kMaxProbes = 128;
  // A slot holds the name's hash beside its position, so a probe past another name compares
  // numbers instead of fetching that name, and growing needs no names at all.
  static constexpr uint64_t kEmpty = 0;
  static uint64_t Slot(uint32_t hash, int32_t position) {
    return static_cast<uint64_t>(hash) << 32 | (static_cast<uint32_t>(position) + 1u);
  }
  static uint32_t HashOf(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
  static int32_t PositionOf(uint64_t slot) { return static_cast<int32_t>(static_cast<uint32_t>(slot) - 1u); }

  // With a new seed every name is hashed again; otherwise the held hashes place them.
  template <class NameOf>
  void Rehash(size_t size, const NameOf& name_of, bool new_seed) {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(size, kEmpty);
    const size_t mask = slots_.size() - 1;
    for (uint64_t slot : old) {
      if (slot == kEmpty) continue;
      uint32_t hash = HashOf(slot);
      if (new_seed) {
        const std::string_view name = name_of(PositionOf(slot));
        hash = HashName(name.data(), name.size(), seed_);
        slot = Slot(hash, PositionOf(slot));
      }
      size_t i = hash & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<uint64_t> slots_;
  size_t used_ = 0;
  uint64_t seed_;
};

}  // namespace lfx
