/*
 * The flag chooses the game option: true gives --vc, false --g3; the list's path is passed through
 * unchanged.
 */
#include "skr/utf8_hint.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

TEST(Utf8HintTest, TheCommandNamesTheListAndItsGame) {
  EXPECT_EQ(FromUtf8Command("mods/fr.skr", true), "lingofix --from-utf8 --vc mods/fr.skr OUT.skr");
  EXPECT_EQ(FromUtf8Command("fr.skr", false), "lingofix --from-utf8 --g3 fr.skr OUT.skr");
}

}  // namespace
}  // namespace lfx
