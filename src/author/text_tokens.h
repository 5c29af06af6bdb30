// The tokens of the games' texts between two "~": number placeholders (~1~), which the
// scripts fill with numbers in order, and formatting (~r~ a colour, ~n~ a new line, ~k~
// followed by ~ACTION~ the key of a control), as the games' font code reads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "store/text_span.h"

namespace lfx {

struct TextTokens {
  uint32_t placeholders = 0;
  // The formatting tokens as written between their "~", ~N~ as ~n~ (the same new line), in
  // the order of the text.
  std::vector<std::u16string> formatting;
  // What the game would read wrongly, empty when nothing.
  std::string problem;
};

// Reads the tokens of `text`. A token neither game's font code knows is a problem unless
// `known` (the source text's tokens, when there is one) has it too.
void ScanTokens(const TextSpan& text, bool is_vc, const TextTokens* known, TextTokens& tokens);

// Whether the two hold the same formatting tokens, whatever their order; false with
// `difference` saying how they differ.
bool SameFormatting(const TextTokens& source, const TextTokens& translation, std::string& difference);

// "~r~ ~n~ (twice)": the tokens for a translator's note.
std::string FormattingList(const TextTokens& tokens);

}  // namespace lfx
