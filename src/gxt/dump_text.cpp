#include "gxt/dump_text.h"

#include <algorithm>
#include <cstring>

namespace lfx {

void AppendDumpText(std::string& out, const TextSpan& text) {
  static const char kHex[] = "0123456789ABCDEF";
  // A preview prints a million texts: they go out through a buffer on the stack, a piece
  // at a time, and a list's texts eight characters at a time where none needs escaping.
  char piece[6 * 64];
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.bytes());
  const bool wide = text.wide();
  for (uint32_t i = 0; i < text.size();) {
    char* at = piece;
    for (const uint32_t end = std::min<uint32_t>(text.size(), i + 64); i < end;) {
      uint64_t word;
      if (!wide && i + 8 <= end && (std::memcpy(&word, bytes + i, 8), PlainDumpBytes(word))) {
        std::memcpy(at, &word, 8);
        at += 8;
        i += 8;
        continue;
      }
      const unsigned unit = wide ? bytes[2 * i] | bytes[2 * i + 1] << 8 : bytes[i];
      ++i;
      if (unit >= 0x20 && unit <= 0x7E && unit != '\\') {
        *at++ = static_cast<char>(unit);
      } else {
        *at++ = '\\';
        *at++ = 'u';
        for (int shift = 12; shift >= 0; shift -= 4) *at++ = kHex[(unit >> shift) & 15];
      }
    }
    out.append(piece, static_cast<size_t>(at - piece));
  }
}

}  // namespace lfx
