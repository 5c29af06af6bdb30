/*
 * Splits a text into the tokens that stand between pairs of "~", and compares the tokens of a
 * source with those of its translation. ScanTokens walks from one "~" to the next, counts the
 * placeholders, gathers the formatting bodies without their outer "~" and stops at the first token
 * it cannot accept. SameFormatting takes two such results and says what one has and the other
 * lacks, in the wording of FormattingList. A source scanned first can be handed in as `known` for
 * the translation, so that its unusual tokens pass there too.
 */
#include "author/text_tokens.h"

#include <algorithm>
#include <cstring>

#include "base/simd.h"
#include "gxt/dump_text.h"

#if LFX_SSE2
#include <emmintrin.h>
#endif

namespace lfx {
namespace {

// The letters the font code acts on: a colour, a new line, bold, flashing, a control's key.
// gta 3 reads the letter behind the first "~" and skips to the next; vice city has more
// colours and the bold and flash switches.
const char kGta3Letters[] = "nNbghlprwyk";
const char kViceCityLetters[] = "nNBbfghloprqtwxyk";

bool IsActionUnit(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') || unit == u'_';
}

std::string Shown(const std::u16string& body) {
  std::string out = "~";
  for (char16_t unit : body) AppendDumpedUnit(unit, out);
  return out + "~";
}

bool Knows(const TextTokens* known, const std::u16string& body) {
  return known && std::find(known->formatting.begin(), known->formatting.end(), body) != known->formatting.end();
}

std::vector<std::u16string> Sorted(std::vector<std::u16string> tokens) {
  std::sort(tokens.begin(), tokens.end());
  return tokens;
}

// The first "~" from `at` on, or the text's size: most texts have none.
uint32_t NextTilde(const TextSpan& text, uint32_t at) {
  const uint32_t size = text.size();
#if LFX_SSE2
  if (text.wide()) {
    // Eight units are loaded only while all eight lie inside the text; the plain loop below takes
    // the rest.
    for (; at + 8 <= size; at += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.bytes() + size_t{at} * 2));
      const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16('~')));
      // The mask has two bits for each unit, hence the halving: a "~" in the third unit sets bits
      // 4 and 5, and 4 / 2 gives offset 2.
      if (found != 0) return at + static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(found))) / 2;
    }
  }
#endif
  while (at < size && text[at] != u'~') ++at;
  return at;
}

}  // namespace

// `known` may be null but must not be `tokens` itself, which is emptied first. After a problem,
// `tokens` still holds what was gathered before it.
void ScanTokens(const TextSpan& text, bool is_vc, const TextTokens* known, TextTokens& tokens) {
  tokens.placeholders = 0;
  tokens.formatting.clear();
  tokens.problem.clear();
  const char* letters = is_vc ? kViceCityLetters : kGta3Letters;
  const uint32_t size = text.size();
  for (uint32_t at = NextTilde(text, 0); at < size; at = NextTilde(text, at + 1)) {
    uint32_t close = at + 1;
    while (close < size && text[close] != u'~') ++close;
    if (close >= size) {
      tokens.problem = "the \"~\" at character " + std::to_string(at + 1) +
                       " opens a token that no \"~\" closes (an odd number of \"~\"): the game reads on past the "
                       "text's end looking for it";
      return;
    }
    std::u16string body;
    for (uint32_t i = at + 1; i < close; ++i) body += text[i];
    // From here `at` is the closing "~", so the loop's at + 1 cannot take it for an opening one.
    at = close;
    if (body == u"1") {
      ++tokens.placeholders;
      continue;
    }
    if (body == u"k") {
      // The control's name follows in a token of its own.
      uint32_t end = at + 2;
      while (end < size && IsActionUnit(text[end])) ++end;
      if (at + 1 >= size || text[at + 1] != u'~' || end == at + 2 || end >= size || text[end] != u'~') {
        tokens.problem = "~k~ is not followed by ~ACTION~, the name of a control (~k~~PED_FIREWEAPON~)";
        return;
      }
      // In "~k~~PED_FIREWEAPON~" `at` is 2 and `end` 18, so the body becomes "k~PED_FIREWEAPON":
      // one token, which differs when the control differs.
      for (uint32_t i = at + 1; i < end; ++i) body += text[i];
      at = end;
      tokens.formatting.push_back(std::move(body));
      continue;
    }
    // Both spellings count as one, so a translation may use either.
    if (body == u"N") body = u"n";
    // The range test comes before the cast, which would otherwise cut a unit such as 0x016E down
    // to 0x6E, "n".
    if ((body.size() == 1 && body[0] < 0x80 && std::strchr(letters, static_cast<char>(body[0]))) || Knows(known, body)) {
      tokens.formatting.push_back(std::move(body));
      continue;
    }
    tokens.problem = Shown(body) + " is no token " + (is_vc ? "gta vice city" : "gta 3") +
                     "'s font code knows: it shows nothing and changes nothing (the source's tokens and " +
                     letters + " are known)";
    return;
  }
}

// Order is free but the number of each token counts. `difference` is left as it was when the
// result is true.
bool SameFormatting(const TextTokens& source, const TextTokens& translation, std::string& difference) {
  if (source.formatting.size() == translation.formatting.size() &&
      std::is_permutation(source.formatting.begin(), source.formatting.end(), translation.formatting.begin())) {
    return true;
  }
  // set_difference needs sorted input and respects repeats: "r" twice against "r" once leaves one
  // "r".
  const std::vector<std::u16string> a = Sorted(source.formatting), b = Sorted(translation.formatting);
  std::vector<std::u16string> only_source, only_translation;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only_source));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(only_translation));
  TextTokens lacking, extra;
  lacking.formatting = only_source;
  extra.formatting = only_translation;
  difference.clear();
  if (!only_source.empty()) difference = "lacks " + FormattingList(lacking) + " of the source";
  if (!only_translation.empty()) {
    difference += (difference.empty() ? "adds " : "; adds ") + FormattingList(extra);
  }
  return false;
}

std::string FormattingList(const TextTokens& tokens) {
  std::string out;
  const std::vector<std::u16string> sorted = Sorted(tokens.formatting);
  for (size_t i = 0; i < sorted.size();) {
    size_t end = i + 1;
    while (end < sorted.size() && sorted[end] == sorted[i]) ++end;
    if (!out.empty()) out += ' ';
    std::u16string body = sorted[i];
    // Only a control's body has a "~" inside; splitting there restores the "~k~~NAME~" form.
    const size_t split = body.find(u'~');
    out += split == std::u16string::npos ? Shown(body) : Shown(body.substr(0, split)) + Shown(body.substr(split + 1));
    if (end - i > 1) out += " (" + std::to_string(end - i) + " times)";
    i = end;
  }
  return out;
}

}  // namespace lfx
