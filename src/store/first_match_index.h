// Hash index from a name to the lowest position holding it.
// Positions only ever get added at the end, so keeping the first insert of each name
// yields exactly the first match a scan from the lowest index would find.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lfx {

inline uint32_t HashName(const char* data, size_t size) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 16777619u;
  }
  return hash;
}

class FirstMatchIndex {
 public:
  void Clear() {
    slots_.clear();
    used_ = 0;
  }

  // name_of(position) gives the name stored at that position.
  template <class NameOf>
  int Find(std::string_view name, const NameOf& name_of) const {
    if (slots_.empty()) return -1;
    size_t mask = slots_.size() - 1;
    for (size_t i = HashName(name.data(), name.size()) & mask;; i = (i + 1) & mask) {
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
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow(name_of);
    size_t mask = slots_.size() - 1;
    for (size_t i = HashName(name.data(), name.size()) & mask;; i = (i + 1) & mask) {
      int32_t held = slots_[i];
      if (held < 0) {
        slots_[i] = position;
        ++used_;
        return;
      }
      if (std::string_view(name_of(held)) == name) return;
    }
  }

 private:
  template <class NameOf>
  void Grow(const NameOf& name_of) {
    Rehash(slots_.empty() ? 16 : slots_.size() * 2, name_of);
  }

  template <class NameOf>
  void Rehash(size_t size, const NameOf& name_of) {
    std::vector<int32_t> old;
    old.swap(slots_);
    slots_.assign(size, -1);
    size_t mask = slots_.size() - 1;
    for (int32_t position : old) {
      if (position < 0) continue;
      const std::string& name = name_of(position);
      size_t i = HashName(name.data(), name.size()) & mask;
      while (slots_[i] >= 0) i = (i + 1) & mask;
      slots_[i] = position;
    }
  }

  std::vector<int32_t> slots_;
  size_t used_ = 0;
};

}  // namespace lfx
