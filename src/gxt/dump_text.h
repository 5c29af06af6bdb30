// A text as gxt-dump prints it: units 0x20 to 0x7E but the backslash as they are, all
// others as \uXXXX.
#pragma once
#include <cstdint>
#include <string>

#include "store/text_span.h"

namespace lfx {

inline void AppendDumpedUnit(char16_t unit, std::string& out) {
  if (unit >= 0x20 && unit <= 0x7E && unit != '\\') {
    out += static_cast<char>(unit);
  } else {
    static const char kHex[] = "0123456789ABCDEF";
    const char escaped[] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
                            kHex[unit & 15]};
    out.append(escaped, sizeof escaped);
  }
}
// True when none of the eight bytes needs escaping: all are 0x20 to 0x7E, none a backslash.
inline bool PlainDumpBytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const uint64_t slash = word ^ (kOnes * '\\'), rubout = word ^ (kOnes * 0x7F);
  return ((((word - kOnes * 0x20) & ~word) | word | ((slash - kOnes) & ~slash) | ((rubout - kOnes) & ~rubout)) &
          kHighs) == 0;
}

// Appends the text as DumpText gives it.
void AppendDumpText(std::string& out, const TextSpan& text);

inline std::string DumpText(const TextSpan& text) {
  std::string out;
  out.reserve(text.size());
  AppendDumpText(out, text);
  return out;
}

// How the previews show texts to people: as gxt-dump does, unless a printer of another form
// is given (through the glyph tables of the file's game, say).
class TextPrinter {
 public:
  virtual ~TextPrinter() = default;
  virtual std::string Print(const TextSpan& text, bool is_vc) const = 0;
};

inline std::string PrintText(const TextPrinter* printer, const TextSpan& text, bool is_vc) {
  return printer ? printer->Print(text, is_vc) : DumpText(text);
}

}  // namespace lfx
