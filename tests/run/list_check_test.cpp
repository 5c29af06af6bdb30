// The check a run makes of its list before it touches a file: with helpers it looks at
// stretches of the list on their own, and ends exactly as the check in order does, with the
// same message for the same first bad line.
#include "run/list_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_app.h"

namespace lfx {
namespace {

struct Checked {
  bool passed;
  std::vector<std::string> boxes;
};

Checked CheckOn(const std::vector<std::string>& lines, bool is_vc, bool helpers) {
  TestApp app;
  ScriptedSideWork side;
  if (helpers) app.services.side_work = &side;
  app.state.IsVC = is_vc;
  PatchList list;
  list.SetLines(lines);
  Checked checked{CheckPatchList(app.context, list), {}};
  for (const RecordedBox& box : app.ui.boxes) checked.boxes.push_back(box.text);
  return checked;
}

TEST(ListCheckTest, WithHelpersEndsAsInOrder) {
  std::vector<std::string> sound;
  for (int i = 0; i < 40; ++i) sound.push_back("american.T" + std::to_string(i % 5) + ".K" + std::to_string(i) + "=text");
  auto with = [&sound](size_t at, const std::string& line) {
    std::vector<std::string> lines = sound;
    lines[at] = line;
    return lines;
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool is_vc;
    bool passes;
  } cases[] = {
      {"sound lines", sound, true, true},
      {"a key too long near the end", with(37, "american.T1.KEYTOOLONG=x"), true, false},
      {"a table too long in the first stretch", with(2, "american.TABLETOOLONG.K=x"), true, false},
      {"two bad lines: the first is told", with(30, "american.T1.KEYTOOLONG=x"), true, false},
      {"a device name as the file", with(20, "con.T1.K=x"), true, false},
      {"a table but the MAIN one in a gta 3 list", sound, false, false},
      // Lines that carry a field from the line before are checked in order.
      {"a line without a key carries the one before", with(10, "american.T1"), true, true},
      {"a line without a key whose table is too long", with(10, "american.TABLETOOLONG.K"), true, false},
  };
  cases[3].lines[12] = "american.MAINTABLE.K=x";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked in_order = CheckOn(c.lines, c.is_vc, false), apart = CheckOn(c.lines, c.is_vc, true);
    EXPECT_EQ(in_order.passed, c.passes);
    EXPECT_EQ(apart.passed, in_order.passed);
    EXPECT_EQ(apart.boxes, in_order.boxes);
    EXPECT_EQ(in_order.boxes.size(), c.passes ? 0u : 1u);
  }
}

}  // namespace
}  // namespace lfx
