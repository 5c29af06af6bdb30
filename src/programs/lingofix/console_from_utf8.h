// lingofix --from-utf8, and the --utf8 and --glyphs= options of the previews: the console
// program's side of the games' glyph tables.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "run/app_state.h"
#include "text/glyph_text.h"

namespace lfx {

extern const char kFromUtf8Usage[];

bool IsFromUtf8(const std::vector<std::string>& arguments);
// arguments: the whole command line. Returns the exit status.
int FromUtf8FromCommandLine(Context& context, const std::vector<std::string>& arguments);

// Takes --utf8 and --glyphs=FILE out of `arguments`; with either, `printer` prints texts
// through the glyph tables. False, after the message, when the table file does not load.
bool TakeTextOptions(Context& context, std::vector<std::string>& arguments, std::unique_ptr<GlyphPrinter>& printer);

}  // namespace lfx
