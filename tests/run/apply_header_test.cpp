#include "run/apply_header.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

namespace lfx {
namespace {

using Lines = std::vector<std::string>;

struct Prepared {
  Status status = Status::Ok();
  Lines lines;
};

// The options land in app.state, so the caller reads them from its own app. The list is local, and
// its lines are copied out whatever the status. No GivenOptions are passed here, so the option
// lines count as the list's own.
Prepared Prepare(TestApp& app, const Lines& lines) {
  PatchList list;
  list.SetLines(lines);
  Prepared out;
  out.status = ApplyHeader(app.context, list);
  out.lines = list.Lines();
  return out;
}

TEST(ApplyHeader, OptionsAndDefaults) {
  struct Case {
    const char* name;
    Lines lines;
    bool vc, ask, quiet;
    const char* path;
    // Sorted by byte value: B comes before a, and \xE9 after b. The first entry line ends the
    // search for options, so a QUIET=1 behind f.t.k=x stays and is sorted like an entry.
    Lines left;
  } cases[] = {
      {"defaults", {"950", "VC", "b.t.k=2", "a.t.k=1"}, true, false, false, ".\\", {"a.t.k=1", "b.t.k=2"}},
      {"gta 3 type", {"950", "G3", "x"}, false, false, false, ".\\", {"x"}},
      {"type is case-sensitive", {"950", "vc", "x"}, false, false, false, ".\\", {"x"}},
      {"three options", {"950", "VC", "QUIET=0", "PATH=C:\\game", "ASK=1", "x"}, true, true, false, "C:\\game\\",
       {"x"}},
      {"path with backslash kept", {"950", "VC", "PATH=..\\", "x"}, true, false, false, "..\\", {"x"}},
      {"path may hold =", {"950", "VC", "PATH=a=b", "x"}, true, false, false, "a=b\\", {"x"}},
      {"empty path is the working folder", {"950", "VC", "PATH=", "x"}, true, false, false, ".\\", {"x"}},
      {"values other than 1 are off", {"950", "VC", "ASK=11", "QUIET=", "x"}, true, false, false, ".\\", {"x"}},
      {"later line wins", {"950", "VC", "QUIET=1", "QUIET=0", "x"}, true, false, false, ".\\", {"x"}},
      {"lower-case key is an entry line", {"950", "VC", "ask=1", "x"}, true, false, false, ".\\", {"ask=1", "x"}},
      {"only directly behind the header",
       {"950", "VC", "ASK=1", "f.t.k=x", "QUIET=1"}, true, true, false, ".\\", {"QUIET=1", "f.t.k=x"}},
      {"a fourth option stays",
       {"950", "VC", "ASK=0", "QUIET=0", "PATH=p", "ASK=1", "x"}, true, false, false, "p\\", {"ASK=1", "x"}},
      {"ordinal order", {"950", "VC", "b", "B", "a.x", "a", "\xE9", "a.x=1"}, true, false, false, ".\\",
       {"B", "a", "a.x", "a.x=1", "b", "\xE9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app;
    // Begins as the opposite of what is expected, so a call that left it alone would fail the row.
    app.state.IsVC = !c.vc;
    app.state.AskPath = true;  // a call resets what an earlier one set
    // The rows all expect Quiet to end up off. It begins on, to show the reset, except in rows
    // that expect ask.
    app.state.Quiet = !c.quiet && !c.ask;
    Prepared prepared = Prepare(app, c.lines);
    ASSERT_TRUE(prepared.status.ok()) << prepared.status.message();
    EXPECT_EQ(app.state.IsVC, c.vc);
    EXPECT_EQ(app.state.AskPath, c.ask);
    EXPECT_EQ(app.state.Quiet, c.quiet);
    EXPECT_EQ(app.state.GamePath, c.path);
    EXPECT_EQ(prepared.lines, c.left);
    EXPECT_TRUE(app.ui.boxes.empty());
  }
}

// ASK=1 and QUIET=1 exclude each other. ApplyHeader shows the box itself, so the status is a
// failure that needs no further report from the caller.
TEST(ApplyHeader, ConflictIsRefusedAndEndsTheProgram) {
  TestApp app;
  Prepared prepared = Prepare(app, {"950", "VC", "ASK=1", "QUIET=1", "x"});
  EXPECT_FALSE(prepared.status.ok());
  EXPECT_FALSE(prepared.status.needs_report());
  // Ends the test here if there is no box, since the lines below index boxes[0].
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "Invalid checksum!");
  EXPECT_EQ(app.ui.boxes[0].caption, "Error");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kNone);
  EXPECT_EQ(app.ui.terminate_requests, 1);
}

TEST(ApplyHeader, TooShortListsAreRefusedWithTheirReason) {
  struct Case {
    Lines lines;
    // An empty list and one of a single line both report index 1, the place of the type line.
    std::string message;
  } cases[] = {
      {Lines{}, "List index out of bounds (1)"},
      {Lines{"950"}, "List index out of bounds (1)"},
      {Lines{"950", "VC"}, "The list holds no entries"},
      {Lines{"950", "VC", "ASK=1"}, "The list holds no entries"},
      {Lines{"950", "VC", "ASK=1", "PATH=x"}, "The list holds no entries"},
      // Option lines alone: a run would change nothing and report success.
      {Lines{"950", "VC", "ASK=0", "QUIET=0", "PATH=p"}, "The list holds no entries"},
      {Lines{"950", "VC", "QUIET=1", "ASK=0", "QUIET=1"}, "The list holds no entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    TestApp app;
    Prepared prepared = Prepare(app, c.lines);
    // Unlike the conflict above, the caller still has to show this message.
    EXPECT_TRUE(prepared.status.needs_report());
    EXPECT_EQ(prepared.status.message(), c.message);
  }
}

// Lines a caller put behind the header (the command line's -PATH=, -ASK=, -QUIET=) win over
// the list's own, which are taken all the same and never read as entries.
TEST(ApplyHeader, GivenOptionsWinOverTheListsOwn) {
  struct Case {
    const char* name;
    Lines lines;
    // How many lines directly behind the header came from the caller. The list's own three are
    // counted after them: with 3 given, QUIET=0, PATH=a and ASK=0 apply, the next three are
    // removed without effect, and x alone is left. Their ASK=1 and QUIET=1 cause no conflict
    // either.
    int given;
    bool ask, quiet;
    const char* path;
    Lines left;
    const char* warning;  // with the list's PATH= line warned of
  } cases[] = {
      {"given path wins", {"950", "VC", "PATH=game1", "PATH=game2", "x"}, 1, false, false, "game1\\", {"x"},
       "Warning: the list's line PATH=game2 is not used: the run patches the game folder that -PATH= names"},
      {"own path used", {"950", "VC", "QUIET=0", "PATH=game2", "x"}, 1, false, false, "game2\\", {"x"},
       "Warning: the list's line PATH=game2 chooses the game folder the run patches; -PATH= chooses another"},
      {"given quiet wins, own ask applies", {"950", "VC", "QUIET=0", "QUIET=1", "ASK=1", "x"}, 1, true, false, ".\\",
       {"x"}, nullptr},
      {"three given, the list's three still taken",
       {"950", "VC", "QUIET=0", "PATH=a", "ASK=0", "ASK=1", "QUIET=1", "PATH=b", "x"}, 3, false, false, "a\\", {"x"},
       "Warning: the list's line PATH=b is not used: the run patches the game folder that -PATH= names"},
      {"no own options", {"950", "VC", "PATH=a", "x"}, 1, false, false, "a\\", {"x"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app;
    PatchList list;
    list.SetLines(c.lines);
    GivenOptions given;
    given.count = c.given;
    given.warn_of_list_path = true;
    ASSERT_TRUE(ApplyHeader(app.context, list, given).ok());
    EXPECT_EQ(app.state.AskPath, c.ask);
    EXPECT_EQ(app.state.Quiet, c.quiet);
    EXPECT_EQ(app.state.GamePath, c.path);
    EXPECT_EQ(list.Lines(), c.left);
    std::string log;
    for (const std::string& line : app.ui.log) log += line + "\n";
    if (c.warning) {
      EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    } else {
      // A given path alone must not set off the warning, nor may a list that has no PATH= line.
      EXPECT_EQ(log.find("PATH="), std::string::npos) << log;
    }
  }
}

TEST(ApplyHeader, AnyInputOrderGivesTheSameList) {
  Lines entries = {"b.MAIN.K=2", "a.T.K=z", "a.T.K=a", "a.MAIN.X=1", "c", "a.T.K=m"};
  Lines expected;
  for (int rotation = 0; rotation < static_cast<int>(entries.size()); ++rotation) {
    Lines lines = {"950", "VC"};
    // Rotation 1 begins with a.T.K=z and ends with b.MAIN.K=2.
    for (size_t i = 0; i < entries.size(); ++i) lines.push_back(entries[(i + rotation) % entries.size()]);
    TestApp app;
    Prepared prepared = Prepare(app, lines);
    if (rotation == 0) expected = prepared.lines;
    EXPECT_EQ(prepared.lines, expected);
  }
  // The loop only compares the rotations with the first; this pins the order itself. Lines with
  // the same key are ordered by their values: a, m, z.
  EXPECT_EQ(expected, (Lines{"a.MAIN.X=1", "a.T.K=a", "a.T.K=m", "a.T.K=z", "b.MAIN.K=2", "c"}));
}

}  // namespace
}  // namespace lfx
