// The translators' modes: --check-translation, --to-po and --from-po.
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"
#include "text/glyph_text.h"

namespace lfx {

// Which of the three the arguments ask for (its option first): "" for none.
std::string TranslationMode(const std::vector<std::string>& arguments);

// arguments: everything behind the mode's option, --utf8 and --glyphs= taken out; `glyphs`
// null without --glyphs=. Each returns the exit status.
int CheckTranslationFromCommandLine(Context& context, const std::vector<std::string>& arguments);
int ToPoFromCommandLine(Context& context, const std::vector<std::string>& arguments, const GlyphPrinter* glyphs);
int FromPoFromCommandLine(Context& context, const std::vector<std::string>& arguments, const GlyphPrinter* glyphs);

extern const char kCheckTranslationUsage[];
extern const char kToPoUsage[];
extern const char kFromPoUsage[];

}  // namespace lfx
