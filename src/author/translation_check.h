// A translation against the file it translates (american.gxt as a rule): what the player
// would meet that the translator did not mean, one finding a line in the form editors jump
// to (TRANSLATION:TABLE:KEY: error|warning|note: text), in the translation's order.
#pragma once
#include <string>

#include "run/app_state.h"

namespace lfx {

// Prints the findings and a summary on the log; `quiet` leaves out the notes. Nothing is
// written. Returns 0 without errors, 1 with errors, 2 when a file cannot be read or the two
// are not of one game.
int CheckTranslation(Context& context, const std::string& source_path, const std::string& translation_path, bool quiet);

// The same for text/LANGUAGE.gxt of a game folder against its text/american.gxt.
int CheckTranslationInGame(Context& context, std::string game_path, const std::string& language, bool quiet);

}  // namespace lfx
