// A text of the store: 16-bit units, read in place from a buffer the store keeps alive.
// Texts of a loaded file stay in the file's bytes (two bytes a unit, low byte first); texts
// from a patch list stay in the list (one byte a unit, high byte 0). Nothing is copied. The
// bytes of a wide text are always followed by a zero unit.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

namespace lfx {

using Text = std::u16string;

class TextSpan {
 public:
  TextSpan() = default;
  static TextSpan Wide(const char* bytes, uint32_t units) { return TextSpan(bytes, units, 2); }
  static TextSpan Narrow(const char* bytes, uint32_t units) { return TextSpan(bytes, units, 1); }

  uint32_t size() const { return units_; }
  bool empty() const { return units_ == 0; }
  bool wide() const { return width_ == 2; }
  const char* bytes() const { return data_; }
  char16_t operator[](uint32_t i) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data_);
    return width_ == 2 ? static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8) : static_cast<char16_t>(p[i]);
  }
  Text ToText() const {
    Text text(units_, u'\0');
    for (uint32_t i = 0; i < units_; ++i) text[i] = (*this)[i];
    return text;
  }
  bool operator==(const Text& other) const { return ToText() == other; }

 private:
  TextSpan(const char* data, uint32_t units, uint8_t width) : data_(data), units_(units), width_(width) {}
  friend class TData;
  const char* data_ = "";
  uint32_t units_ = 0;
  uint8_t width_ = 1;
  // Room the span has anyway: an entry of the store keeps its key's length here, and so
  // takes 24 bytes instead of 32.
  uint16_t key_size_ = 0;
};
static_assert(sizeof(TextSpan) == 8 + sizeof(const char*), "the key's length fits in the span's own room");

// The same units, whatever the widths they are stored in.
inline bool SameText(const TextSpan& a, const TextSpan& b) {
  if (a.size() != b.size()) return false;
  // Texts of one width (those of two files) compare as bytes.
  if (a.wide() == b.wide()) return std::memcmp(a.bytes(), b.bytes(), size_t{a.size()} * (a.wide() ? 2 : 1)) == 0;
  for (uint32_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace lfx
