// A text as gxt-dump prints it: units 0x20 to 0x7E but the backslash as they are, all
// others as \uXXXX.
#pragma once
#include <string>

#include "store/text_span.h"

namespace lfx {

// Appends the text as DumpText gives it.
void AppendDumpText(std::string& out, const TextSpan& text);

inline std::string DumpText(const TextSpan& text) {
  std::string out;
  out.reserve(text.size());
  AppendDumpText(out, text);
  return out;
}

}  // namespace lfx
