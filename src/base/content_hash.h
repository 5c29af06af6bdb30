// A 64-bit fingerprint of a file's bytes, to tell whether two reads of it found the same
// bytes. Fast (four lanes of 64-bit multiplies), not a defence against bytes chosen to
// collide: it guards against another program writing a file, not against an attacker.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lfx {

class ContentHash {
 public:
  // The bytes in pieces of any size; the fingerprint depends on the bytes alone.
  void Add(const char* data, size_t size);
  void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
  uint64_t Value() const;

 private:
  static constexpr size_t kStripe = 32;
  uint64_t lanes_[4] = {0x9E3779B185EBCA87ull + 0xC2B2AE3D27D4EB4Full, 0xC2B2AE3D27D4EB4Full, 0,
                        0 - 0x9E3779B185EBCA87ull};
  unsigned char pending_[kStripe];
  size_t pending_size_ = 0;
  uint64_t total_ = 0;
};

uint64_t HashOf(std::string_view bytes);

}  // namespace lfx
