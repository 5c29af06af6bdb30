#include "author/standalone_options.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

struct State {
  bool quiet, ask, ask_enabled, path_enabled;
};

State Of(const StandaloneOptions& o) { return {o.quiet, o.ask, o.ask_enabled, o.path_enabled}; }

void ExpectState(const StandaloneOptions& o, State expected) {
  State actual = Of(o);
  EXPECT_EQ(actual.quiet, expected.quiet);
  EXPECT_EQ(actual.ask, expected.ask);
  EXPECT_EQ(actual.ask_enabled, expected.ask_enabled);
  EXPECT_EQ(actual.path_enabled, expected.path_enabled);
}

TEST(StandaloneOptions, StartsInTheFirstRow) {
  StandaloneOptions options;
  ExpectState(options, {false, false, true, true});
  EXPECT_EQ(options.path, "..\\");
  EXPECT_EQ(options.file_name, "gxtpatch.exe");
}

TEST(StandaloneOptions, EnablingRules) {
  StandaloneOptions options;
  options.SetAsk(true);
  ExpectState(options, {false, true, true, false});
  options.SetQuiet(true);  // unticks and disables "ask for path", enables the path again
  ExpectState(options, {true, false, false, true});
  options.SetQuiet(false);
  ExpectState(options, {false, false, true, true});
  options.SetAsk(true);
  options.SetAsk(false);
  ExpectState(options, {false, false, true, true});
  EXPECT_EQ(options.path, "..\\");
}

}  // namespace
}  // namespace lfx
