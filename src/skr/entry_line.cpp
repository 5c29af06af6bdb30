#include "skr/entry_line.h"

#include <cstdint>

#include "base/simd.h"
#if LFX_SSE2
#include <emmintrin.h>
#endif

namespace lfx {

namespace {

// The three places of a whole entry line in one look at its first 32 bytes, where its file,
// table and key mostly fit; false when one of them lies further on (or not at all).
bool FindPlacesAtOnce(std::string_view line, size_t& first_dot, size_t& second_dot, size_t& equals) {
#if LFX_SSE2
  if (line.size() < 32) return false;
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data()));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + 16));
  const __m128i dot = _mm_set1_epi8('.'), equal = _mm_set1_epi8('=');
  const uint32_t dots = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, dot))) |
                        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, dot))) << 16;
  const uint32_t equal_signs = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, equal))) |
                               static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, equal))) << 16;
  const uint32_t later_dots = dots & (dots - 1);
  if (later_dots == 0) return false;
  first_dot = static_cast<size_t>(__builtin_ctz(dots));
  second_dot = static_cast<size_t>(__builtin_ctz(later_dots));
  // The equals signs behind the second dot (none when that dot is the last of the 32).
  const uint32_t behind = second_dot == 31 ? 0 : equal_signs & ~((2u << second_dot) - 1);
  if (behind == 0) return false;
  equals = static_cast<size_t>(__builtin_ctz(behind));
  return true;
#else
  (void)line;
  (void)first_dot;
  (void)second_dot;
  (void)equals;
  return false;
#endif
}

}  // namespace

EntryLine SplitEntryLine(std::string_view line) {
  EntryLine entry;
  size_t first_dot, second_dot, equals;
  if (FindPlacesAtOnce(line, first_dot, second_dot, equals)) {
    entry.has_file = entry.has_table = entry.has_key = true;
    entry.file = line.substr(0, first_dot);
    entry.table = line.substr(first_dot + 1, second_dot - first_dot - 1);
    entry.key = line.substr(second_dot + 1, equals - second_dot - 1);
    entry.text = line.substr(equals + 1);
    return entry;
  }
  first_dot = line.find('.');
  if (first_dot == std::string_view::npos) {
    entry.text = line;
    return entry;
  }
  entry.has_file = true;
  entry.file = line.substr(0, first_dot);
  second_dot = line.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) {
    entry.text = line.substr(first_dot + 1);
    return entry;
  }
  entry.has_table = true;
  entry.table = line.substr(first_dot + 1, second_dot - first_dot - 1);
  equals = line.find('=', second_dot + 1);
  if (equals == std::string_view::npos) {
    entry.text = line.substr(second_dot + 1);
    return entry;
  }
  entry.has_key = true;
  entry.key = line.substr(second_dot + 1, equals - second_dot - 1);
  entry.text = line.substr(equals + 1);
  return entry;
}

}  // namespace lfx
