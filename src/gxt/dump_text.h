// A text as gxt-dump prints it: units 0x20 to 0x7E but the backslash as they are, all
// others as \uXXXX.
#pragma once
#include <string>

#include "store/text_span.h"

namespace lfx {

inline std::string DumpText(const TextSpan& text) {
  std::string out;
  out.reserve(text.size());
  for (uint32_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0x20 && unit <= 0x7E && unit != '\\') {
      out += static_cast<char>(unit);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      const char escaped[] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
                              kHex[unit & 15]};
      out.append(escaped, sizeof escaped);
    }
  }
  return out;
}

}  // namespace lfx
