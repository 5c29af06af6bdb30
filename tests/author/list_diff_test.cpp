/*
 * Compares an original GXT file with an edited one and checks the patch list, warnings and errors
 * that come out. Small models are written to bytes by GxtBytes, DiffBytes compares two such files
 * in a memory file system, and ListText turns a diff without errors into the list. Applied closes
 * the circle: it runs that list on the original, and EntriesOf reads the result back as sorted
 * tuples, so that files and models compare whatever their order. The folder tests use a fixture
 * with kept originals instead. The property test at the end takes random edits through the whole
 * path and works out what to expect from the models alone.
 */
#include "run/gxt_file.h"
#include "author/list_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "gxt/gxt_format.h"
#include "run/apply_header.h"
#include "run/patch_run.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using Lines = std::vector<std::string>;

struct ModelEntry {
  std::string key;
  Text text;
};
struct ModelTable {
  std::string name;
  std::vector<ModelEntry> entries;
};
using Model = std::vector<ModelTable>;

Text U(const char* text) { return TextFromBytes(text); }

// The files are written by the project's writer; their rows are in key order, their texts
// in the model's order, which the tests shuffle as other editors would leave them.
std::string GxtBytes(const Model& model, bool is_vc) {
  // Entries are appended without a look for an equal key, which is how the test of a key given
  // twice gets its file.
  TableStore store;
  for (const ModelTable& table : model) {
    const int t = store.AddTable(table.name);
    for (const ModelEntry& entry : table.entries) store.AppendEntry(t, entry.key, entry.text);
  }
  std::string bytes, error;
  // EXPECT, not ASSERT: a fatal gtest assertion returns without a value and does not compile in a
  // function that returns a string.
  EXPECT_TRUE(WriteGxt(store, is_vc, bytes, error)) << error;
  return bytes;
}

using Entry = std::tuple<std::string, std::string, Text>;

// Reads a file back into (table, key, text) tuples. The order of tables and texts is lost on
// purpose, since a file may hold them in another order than the model it is compared with.
std::vector<Entry> EntriesOf(const std::string& bytes) {
  TableStore store;
  EXPECT_EQ(ReadGxt(bytes, store).error, GxtError::kNone);
  std::vector<Entry> entries;
  for (int t = 0; t < store.TableCount(); ++t) {
    const TTable& table = store.Table(t);
    // Entries count from 1, so the loop runs up to and including Count.
    for (int j = 1; j <= table.Count; ++j) {
      entries.emplace_back(table.Name, std::string(table.Entries[j].Key()), table.Entries[j].Value().ToText());
    }
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The same sorted tuples taken from a model, which lets an expected model stand against a file
// that was read.
std::vector<Entry> EntriesOf(const Model& model) {
  std::vector<Entry> entries;
  for (const ModelTable& table : model) {
    for (const ModelEntry& entry : table.entries) entries.emplace_back(table.name, entry.key, entry.text);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

struct Diffed {
  ListDiff diff;
  // Left empty when there are errors, because DiffBytes then does not call ListText; the error
  // cases check for that.
  std::string text;  // the list, when there is no error
};

Diffed DiffBytes(const std::string& original, const std::string& edited, const std::string& name = "american") {
  MemoryFileSystem fs;
  fs.PutFile("C:\\work\\orig.gxt", original);
  fs.PutFile("C:\\work\\edited.gxt", edited);
  Diffed out;
  // The bare names find the files put in C:\work, and the messages repeat them as given, so the
  // expected texts begin with "edited.gxt:".
  DiffGxtFiles(fs, "orig.gxt", "edited.gxt", name, GameCodeForm(), out.diff);
  if (out.diff.errors.empty()) out.text = ListText(out.diff);
  return out;
}

// Applies a list to ORIGINAL in a game folder with the real patch run and gives the file.
std::string Applied(const std::string& list, const std::string& original, bool is_vc) {
  TestApp app;
  // The program file put in the folder has to fit the layout of the original, as it tells the two
  // games apart.
  app.fs.PutFile(is_vc ? "C:\\game\\gta-vc.exe" : "C:\\game\\gta3.exe", "exe");
  app.fs.PutFile("C:\\game\\text\\american.gxt", original);
  app.state.Prepared.SetText(list);
  // The list does not say where the game is, so the folder goes in as an option line before
  // ApplyHeader reads the list. Both options are inserted at 2, which leaves QUIET=1 in front of
  // PATH.
  EXPECT_TRUE(app.state.Prepared.Insert(2, "PATH=C:\\game").ok());
  EXPECT_TRUE(app.state.Prepared.Insert(2, "QUIET=1").ok());
  EXPECT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
  EXPECT_EQ(RunPatch(app.context), RunEnd::kCompleted) << (app.ui.boxes.empty() ? "" : app.ui.boxes.back().text);
  return app.File("C:\\game\\text\\american.gxt");
}

// The tests reach into copies of this by index: [0] is MAIN with A, B and OLD in that order, [1]
// is PIZZA. Reordering it changes what they edit.
const Model kVc = {{"MAIN", {{"A", U("alpha")}, {"B", U("beta")}, {"OLD", U("old")}}}, {"PIZZA", {{"C", U("gamma")}}}};

TEST(ListDiffTest, ChangedAndAddedEntriesInTheOrderOfARun) {
  Model edited = kVc;
  // B moves to the front with its text unchanged and gets no line: the place of an entry in the
  // file is not a difference.
  edited[0].entries = {{"B", U("beta")}, {"A2", U("new key")}, {"A", U("changed")}};  // OLD removed
  // The dot and the equals sign in the text are kept, since the fields in front of the text end at
  // the first ones.
  edited.push_back({"NEW", {{"K", U("caf\xE9.=")}}});
  const Diffed out = DiffBytes(GxtBytes(kVc, true), GxtBytes(edited, true));
  EXPECT_EQ(out.diff.errors, Lines{});
  // "A2" sorts before "A=" byte by byte, as the run sorts whole lines.
  EXPECT_EQ(out.text,
            "950\r\nVC\r\namerican.MAIN.A2=new key\r\namerican.MAIN.A=changed\r\namerican.NEW.K=caf\xE9.=\r\n");
  EXPECT_EQ(out.diff.warnings,
            Lines{"edited.gxt: table MAIN, key OLD: removed; a list cannot remove an entry, so a run leaves it."});

  const Model g3 = {{"MAIN", {{"A", U("alpha")}, {"B", U("beta")}}}};
  const Model g3_edited = {{"MAIN", {{"A", U("alpha")}, {"B", U("b")}}}};
  EXPECT_EQ(DiffBytes(GxtBytes(g3, false), GxtBytes(g3_edited, false)).text, "950\r\nG3\r\namerican.MAIN.B=b\r\n");
  // The same files: a list of the header alone.
  EXPECT_EQ(DiffBytes(GxtBytes(g3, false), GxtBytes(g3, false)).text, "950\r\nG3\r\n");
}

// The list's lines go out in a run's order whether they were found in it (most tables,
// which need no sort) or not (keys of different lengths that share a beginning).
TEST(ListDiffTest, TheListIsInARunsOrderHoweverItsLinesWereFound) {
  // The second case is the one that needs a sort: K1= and K10 part at the third character of the
  // key field, where "0" (0x30) comes before "=" (0x3D), so the longer key goes out first. Equal
  // lines both stay.
  const struct {
    const char* name;
    Lines found;
    const char* text;
  } cases[] = {
      {"in order", {"american.A.K1=x", "american.A.K2=y", "american.B.K=z"},
       "950\r\nVC\r\namerican.A.K1=x\r\namerican.A.K2=y\r\namerican.B.K=z\r\n"},
      {"K1 found before K10", {"american.A.K1=x", "american.A.K10=y", "american.B.K=z"},
       "950\r\nVC\r\namerican.A.K10=y\r\namerican.A.K1=x\r\namerican.B.K=z\r\n"},
      {"a line twice", {"american.A.K=x", "american.A.K=x"}, "950\r\nVC\r\namerican.A.K=x\r\namerican.A.K=x\r\n"},
      {"none", {}, "950\r\nVC\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListDiff diff;
    diff.is_vc = true;
    for (const std::string& line : c.found) {
      // The lines lie end to end with nothing between them, so the start has to be noted before
      // the bytes are added. The first case gives the starts 0, 15 and 30.
      diff.line_starts.push_back(diff.line_bytes.size());
      diff.line_bytes += line;
    }
    EXPECT_EQ(ListText(diff), c.text);
  }
}

TEST(ListDiffTest, WhatAListLineCannotCarryIsAnErrorNamingTheEntry) {
  struct Case {
    const char* name;
    Model edited;
    bool edited_vc;
    std::string list_name;
    std::string error;
  };
  // Gives a copy of kVc with one more entry. A table that is not there yet is put at the end, and
  // insert returns an iterator to it, because the old one is no longer valid once the vector
  // grows.
  auto with = [](const std::string& table, const std::string& key, const Text& text) {
    Model model = kVc;
    auto found = std::find_if(model.begin(), model.end(), [&](const ModelTable& t) { return t.name == table; });
    if (found == model.end()) found = model.insert(model.end(), ModelTable{table, {}});
    found->entries.push_back({key, text});
    return model;
  };
  // Positions in the messages count from 1: the line end in "a\nb" has index 1 and is reported as
  // unit 2 of 3. EIGHTKEY is one character over the limit of 7.
  const Case cases[] = {
      {"line end", with("MAIN", "NL", U("a\nb")), true, "american",
       "edited.gxt: table MAIN, key NL: The text holds a line end (0x000A) at unit 2 of 3; a list line cannot carry "
       "it."},
      {"carriage return", with("PIZZA", "CR", U("\r")), true, "american",
       "edited.gxt: table PIZZA, key CR: The text holds a line end (0x000D) at unit 1 of 1; a list line cannot carry "
       "it."},
      {"wide unit", with("MAIN", "W", Text(u"ok\u0100")), true, "american",
       "edited.gxt: table MAIN, key W: The text holds a unit beyond one byte (0x0100) at unit 3 of 3; a list line "
       "cannot carry it."},
      {"long key", with("MAIN", "EIGHTKEY", U("x")), true, "american",
       "edited.gxt: table MAIN, key EIGHTKEY: A key has at most 7 characters."},
      {"key with =", with("MAIN", "K=1", U("x")), true, "american",
       "edited.gxt: table MAIN, key K=1: The key holds \"=\" or a line end; a list line cannot carry it."},
      {"table with .", with("T.1", "K", U("x")), true, "american",
       "edited.gxt: table T.1, key K: The table name holds \".\" or a line end; a list line cannot carry it."},
      {"table the game never finds", with("MAINX", "K", U("x")), true, "american",
       "edited.gxt: table MAINX, key K: gta vice city never finds a table whose name begins with MAIN."},
      {"file name with .", with("MAIN", "A", U("changed")), true, "my.file",
       "\"my.file\" cannot name a GXT file in a list line (give another with --name=)."},
      {"file name that would be an option line", with("MAIN", "A", U("changed")), true, "PATH=x",
       "\"PATH=x\" cannot name a GXT file in a list line (give another with --name=)."},
      {"layouts differ",
       {{"MAIN", {{"A", U("alpha")}}}},
       false,
       "american",
       "edited.gxt has the layout of gta 3 (one key block), orig.gxt that of gta vice city (tables); a list changes "
       "files of one layout."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Diffed out = DiffBytes(GxtBytes(kVc, true), GxtBytes(c.edited, c.edited_vc), c.list_name);
    // The whole list of errors is compared, so a second message about the same entry would fail
    // the case too.
    EXPECT_EQ(out.diff.errors, Lines{c.error});
    EXPECT_EQ(out.text, "");
  }
  // Every entry that cannot be carried is named, not just the first.
  Model both = with("MAIN", "W", Text(u"\u2019"));
  // The second error is put in PIZZA, so the diff has to go on past a table in which it has
  // already found one.
  both[1].entries[0].text = U("\n");
  EXPECT_EQ(DiffBytes(GxtBytes(kVc, true), GxtBytes(both, true)).diff.errors.size(), 2u);
}

TEST(ListDiffTest, FilesThatDoNotLoadAreErrors) {
  MemoryFileSystem fs;
  fs.PutFile("C:\\work\\orig.gxt", GxtBytes(kVc, true));
  // Four bytes end right behind the block's mark, which makes the file one that can be read but
  // not loaded.
  fs.PutFile("C:\\work\\broken.gxt", "TABL");
  ListDiff diff;
  // Both files are bad and both are reported: a missing original does not keep the edited file
  // from being looked at.
  DiffGxtFiles(fs, "missing.gxt", "broken.gxt", "american", GameCodeForm(), diff);
  ASSERT_EQ(diff.errors.size(), 2u);
  // rfind with position 0 asks whether the message starts this way. The rest, the reason why the
  // file cannot be read, is left open.
  EXPECT_EQ(diff.errors[0].rfind("missing.gxt: the file cannot be read: ", 0), 0u) << diff.errors[0];
  EXPECT_EQ(diff.errors[1],
            "broken.gxt: the file does not load: broken.gxt Invalid GXT file! The file ends too early!");
  EXPECT_EQ(diff.files, 0);
}

// The first entry of a key is the one compared. For A that is still alpha, as in the original, so
// the list is the header alone and the second text shows up just as a warning.
TEST(ListDiffTest, AKeyTwiceInEditedCarriesItsFirstText) {
  Model edited = kVc;
  edited[0].entries.push_back({"A", U("second")});  // behind A=alpha: the run and the games see the first
  edited[0].entries.push_back({"B", U("beta")});    // the same text twice says nothing
  const Diffed out = DiffBytes(GxtBytes(kVc, true), GxtBytes(edited, true));
  EXPECT_EQ(out.text, "950\r\nVC\r\n");
  EXPECT_EQ(out.diff.warnings,
            Lines{"edited.gxt: table MAIN, key A: stands behind another of its name; the list leaves it out."});
  // What ORIGINAL hides already is no news.
  EXPECT_EQ(DiffBytes(GxtBytes(edited, true), GxtBytes(edited, true)).diff.warnings, Lines{});
}

TEST(ListDiffTest, GameCodesCarryEveryOneByteUnitButLineEndsAndZero) {
  // Wide takes a count of units, two bytes each: 4 covers a, 0x01, 0x7F and 0xFF, while 6 goes on
  // to the zero unit and b.
  GameCodeForm form;
  // Units as a file holds them, low byte first.
  const char units[] = {'a', 0, 0x01, 0, 0x7F, 0, '\xFF', 0, 0, 0, 'b', 0, 0, 0};
  // Append writes behind what the line already holds, so the fields in front of the text stay.
  std::string line = "f.T.K=", problem;
  EXPECT_TRUE(form.Append(TextSpan::Wide(units, 4), line, problem));
  EXPECT_EQ(line, std::string("f.T.K=a\x01\x7F\xFF"));
  EXPECT_EQ(problem, "");
  // A zero unit inside a text (which no file can hold, but a converted text could).
  EXPECT_FALSE(form.Append(TextSpan::Wide(units, 6), line, problem));
  EXPECT_EQ(problem, "The text holds a zero unit (0x0000) at unit 5 of 6; a list line cannot carry it.");
}

// The folder goes, whichever slash it is written with, and so does the final .gxt in small letters
// or capitals. A dot further in stays, as in french.v2, though the diff refuses a name such as
// my.file for a list line. OriginalPath does not double a backslash that ends the folder.
TEST(ListDiffTest, NamesOfLists) {
  EXPECT_EQ(ListFileName("mods/My Edit/AMERICAN.GXT"), "american");
  EXPECT_EQ(ListFileName("C:\\edits\\French.v2.gxt"), "french.v2");
  EXPECT_EQ(ListFileName("spanish"), "spanish");
  EXPECT_EQ(OriginalPath("C:\\game\\", "american"), "C:\\game\\text\\gta Lingofix Backup\\Original\\american.gxt");
}

// A game folder in which american has changed and has its kept original, while french has a backup
// one folder higher, which does not count as an original.
class GameFolderDiffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Model patched = kVc;
    patched[0].entries[0].text = U("patched");
    fs.PutFile("C:\\game\\text\\american.gxt", GxtBytes(patched, true));
    fs.PutFile("C:\\game\\text\\french.gxt", GxtBytes(kVc, true));
    fs.PutFile("C:\\game\\text\\gta Lingofix Backup\\Original\\american.gxt", GxtBytes(kVc, true));
    fs.PutFile("C:\\game\\text\\gta Lingofix Backup\\french.gxt", GxtBytes(kVc, true));  // a backup, no original
  }
  // No names means a sweep over the GXT files of the text folder. Names are taken with or without
  // .gxt.
  ListDiff Diff(const Lines& names) {
    ListDiff diff;
    DiffGameFolder(fs, "C:\\game", names, GameCodeForm(), diff);
    return diff;
  }
  MemoryFileSystem fs;
};

// The same missing original weighs differently: in a sweep it is a warning and the other file is
// still compared, but for a file asked for by name it is an error. A name with no file in the text
// folder gets a message of its own.
TEST_F(GameFolderDiffTest, EachFileAgainstItsKeptOriginal) {
  const ListDiff swept = Diff({});
  EXPECT_EQ(swept.errors, Lines{});
  EXPECT_EQ(swept.warnings, Lines{"No original is kept for C:\\game\\text\\french.gxt (C:\\game\\text\\gta Lingofix "
                                  "Backup\\Original\\french.gxt)."});
  EXPECT_EQ(ListText(swept), "950\r\nVC\r\namerican.MAIN.A=patched\r\n");
  EXPECT_EQ(ListText(Diff({"american.gxt"})), "950\r\nVC\r\namerican.MAIN.A=patched\r\n");

  // Asked for by name, a file without a kept original is an error.
  EXPECT_EQ(Diff({"american", "french"}).errors,
            Lines{"No original is kept for C:\\game\\text\\french.gxt (C:\\game\\text\\gta Lingofix "
                  "Backup\\Original\\french.gxt)."});
  EXPECT_EQ(Diff({"german"}).errors, Lines{"There is no C:\\game\\text\\german.gxt."});
}

TEST_F(GameFolderDiffTest, NothingToCompare) {
  // Without the one kept original both files draw a warning, and since nothing is left to compare,
  // the sweep ends in an error as well. An empty text folder gives that same error.
  fs.RemoveFile("C:\\game\\text\\gta Lingofix Backup\\Original\\american.gxt");
  const ListDiff none = Diff({});
  EXPECT_EQ(none.warnings.size(), 2u);
  EXPECT_EQ(none.errors, Lines{"No GXT file in C:\\game\\text has a kept original; nothing to compare."});

  MemoryFileSystem empty;
  empty.PutFolder("C:\\game\\text");
  ListDiff diff;
  DiffGameFolder(empty, "C:\\game\\", {}, GameCodeForm(), diff);
  EXPECT_EQ(diff.errors, Lines{"No GXT file in C:\\game\\text has a kept original; nothing to compare."});
}

// Random edits of small files of both layouts, as any editor might make them: the list
// applied to ORIGINAL by a real run gives EDITED's entries (and keeps what EDITED removed),
// or the diff names every entry that a list line cannot carry.
class RandomEdits {
 public:
  // The models depend on nothing but the seed, so within one build the seed named in a failure is
  // enough to repeat it.
  explicit RandomEdits(uint32_t seed) : random_(seed) {}

  // Gives 0 to n - 1. n must be above 0, so a table or model that is drawn from must not be empty;
  // AddTable and Edit see to that.
  int Below(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  std::string Name(const char* alphabet, int longest) {
    std::string name;
    const int length = 1 + Below(longest);
    const size_t letters = std::char_traits<char>::length(alphabet);
    for (int i = 0; i < length; ++i) name += alphabet[Below(static_cast<int>(letters))];
    return name;
  }
  // Texts in the games' codes, dots and equals signs among them.
  Text GoodText() {
    Text text;
    // Zero to eight units, so empty texts occur. Apart from the dots and equals signs the units
    // run from 0x20 to 0xFF (0x20 + 0xDF), which leaves out line ends and zero.
    const int length = Below(9);
    for (int i = 0; i < length; ++i)
      text += static_cast<char16_t>(Below(8) == 0 ? u'.' : Below(8) == 0 ? u'=' : 0x20 + Below(0xE0));
    return text;
  }
  // The same with one unit that a list line cannot carry.
  Text BadText() {
    Text text = GoodText();
    // The wide unit lies between 0x100 and 0xFFFF (0x100 + 0xFEFF).
    const char16_t bad[] = {u'\r', u'\n', static_cast<char16_t>(0x100 + Below(0xFF00))};
    // The + 1 lets the unit land behind the last one too, and makes the draw work for an empty
    // text.
    text.insert(text.begin() + Below(static_cast<int>(text.size()) + 1), bad[Below(3)]);
    return text;
  }
  void AddEntry(ModelTable& table) {
    std::string key;
    // Draws again until the key is new to the table. A key given twice would bring warnings of its
    // own, and the test expects exactly one warning for each removed entry. Keys may hold dots but
    // not "=", and 7 is the greatest length a list line takes.
    do key = Name("ABCDEFGH_0123.", 7);
    while (std::any_of(table.entries.begin(), table.entries.end(), [&](const ModelEntry& e) { return e.key == key; }));
    table.entries.push_back({key, Below(10) == 0 ? BadText() : GoodText()});
  }
  void AddTable(Model& model) {
    std::string name;
    do name = Name("ABCPZ19", 7);
    while (name.compare(0, 4, "MAIN") == 0 ||
           std::any_of(model.begin(), model.end(), [&](const ModelTable& t) { return t.name == name; }));
    model.push_back({name, {}});
    // One to three entries at once, so that a new table is not left empty.
    for (int n = 1 + Below(3); n > 0; --n) AddEntry(model.back());
  }

  // MAIN comes first with one to four entries. The multi-table layout gets up to three tables
  // more; the other has MAIN alone.
  Model Original(bool is_vc) {
    Model model = {{"MAIN", {}}};
    for (int n = 1 + Below(4); n > 0; --n) AddEntry(model[0]);
    for (int n = is_vc ? Below(4) : 0; n > 0; --n) AddTable(model);
    for (ModelTable& table : model) {
      // Texts beyond one byte in the original do no harm while nobody changes them.
      for (ModelEntry& entry : table.entries) {
        if (Below(6) == 0) entry.text = BadText();
      }
      // Texts in the order of their keys, as this writer leaves a file it has read, so that
      // a table a run does not change comes out byte for byte.
      std::sort(table.entries.begin(), table.entries.end(),
                [](const ModelEntry& a, const ModelEntry& b) { return a.key < b.key; });
    }
    return model;
  }

  // Works on its own copy, so the caller still has the original to compare with. With no draws, or
  // with edits that cancel out, the two may be equal.
  Model Edit(Model model, bool is_vc) {
    for (int n = Below(7); n > 0; --n) {
      ModelTable& table = model[static_cast<size_t>(Below(static_cast<int>(model.size())))];
      ModelEntry& entry = table.entries[static_cast<size_t>(Below(static_cast<int>(table.entries.size())))];
      // Two of the six draws, 4 and 5, remove something; the others change a text, add an entry or
      // add a table.
      switch (Below(6)) {
        case 0:
          entry.text = GoodText();
          break;
        case 1:
          entry.text = BadText();
          break;
        case 2:
          AddEntry(table);
          break;
        case 3:
          // Adding a table can move the vector's memory, so `table` and `entry` must not be used
          // after this.
          if (is_vc) AddTable(model);
          break;
        default:
          // A table keeps one entry at least (no file holds an empty one); in the
          // multi-table layout all but MAIN may go.
          if (table.entries.size() > 1) {
            table.entries.erase(table.entries.begin() + Below(static_cast<int>(table.entries.size())));
          } else if (is_vc && table.name != "MAIN") {
            // `table` is an element of the model's own array, so its distance from data() is its
            // index.
            model.erase(model.begin() + (&table - model.data()));
          }
      }
    }
    for (ModelTable& table : model) std::shuffle(table.entries.begin(), table.entries.end(), random_);
    // Starts behind MAIN, which keeps its place as the first table.
    if (model.size() > 1) std::shuffle(model.begin() + 1, model.end(), random_);
    return model;
  }

 private:
  std::mt19937 random_;
};

// The test's own statement of what a list line can hold, kept apart from GameCodeForm so that the
// two check each other. Zero is not asked about because the generator makes no such unit.
bool Carried(const Text& text) {
  return std::none_of(text.begin(), text.end(), [](char16_t u) { return u == u'\r' || u == u'\n' || u > 0xFF; });
}

TEST(ListDiffPropertyTest, TheListMakesOriginalIntoEdited) {
  int applied = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomEdits random(seed);
    // Even seeds make files with tables, odd ones files of a single key block: 200 of each.
    const bool is_vc = seed % 2 == 0;
    const Model original = random.Original(is_vc);
    const Model edited = random.Edit(original, is_vc);
    const std::vector<Entry> before = EntriesOf(original), after = EntriesOf(edited);

    // These are worked out from the two end states, not from the edits. An entry that was changed
    // and later removed counts as removed, and one that was added and removed again leaves no
    // trace.
    std::set<std::pair<std::string, std::string>> changed, cannot, removed;
    for (const Entry& entry : after) {
      auto same_key = std::find_if(before.begin(), before.end(), [&](const Entry& e) {
        return std::get<0>(e) == std::get<0>(entry) && std::get<1>(e) == std::get<1>(entry);
      });
      // Comes before the question whether the text can be carried: a wide unit that was in the
      // original and still is there must not count as an error.
      if (same_key != before.end() && std::get<2>(*same_key) == std::get<2>(entry)) continue;
      changed.insert({std::get<0>(entry), std::get<1>(entry)});
      if (!Carried(std::get<2>(entry))) cannot.insert({std::get<0>(entry), std::get<1>(entry)});
    }
    std::vector<Entry> expected = after;
    for (const Entry& entry : before) {
      const bool kept = std::any_of(after.begin(), after.end(), [&](const Entry& e) {
        return std::get<0>(e) == std::get<0>(entry) && std::get<1>(e) == std::get<1>(entry);
      });
      if (kept) continue;
      removed.insert({std::get<0>(entry), std::get<1>(entry)});
      expected.push_back(entry);  // a run leaves what the list cannot remove
    }
    // The removed entries were added at the end, and the comparisons below are with sorted lists.
    std::sort(expected.begin(), expected.end());

    const std::string original_bytes = GxtBytes(original, is_vc);
    const Diffed out = DiffBytes(original_bytes, GxtBytes(edited, is_vc));
    // The equal count together with the search for each key shows that there is no warning beyond
    // the removed entries. It is checked before the errors, so it holds for refused edits too.
    ASSERT_EQ(out.diff.warnings.size(), removed.size());
    for (const auto& key : removed) {
      const std::string warning = "edited.gxt: table " + key.first + ", key " + key.second +
                                  ": removed; a list cannot remove an entry, so a run leaves it.";
      EXPECT_NE(std::find(out.diff.warnings.begin(), out.diff.warnings.end(), warning), out.diff.warnings.end())
          << warning;
    }
    if (!cannot.empty()) {
      ++refused;
      ASSERT_EQ(out.diff.errors.size(), cannot.size());
      for (const auto& key : cannot) {
        // Just the start is compared, since the unit and its position differ from seed to seed.
        const std::string start = "edited.gxt: table " + key.first + ", key " + key.second + ": The text holds ";
        EXPECT_TRUE(std::any_of(out.diff.errors.begin(), out.diff.errors.end(), [&](const std::string& error) {
          return error.rfind(start, 0) == 0;
        })) << start;
      }
      // A diff with errors gives no list, so there is nothing to apply.
      continue;
    }
    ASSERT_EQ(out.diff.errors, Lines{});
    ASSERT_EQ(out.diff.LineCount(), changed.size());
    PatchList list;
    list.SetText(out.text);
    const Lines lines = list.Lines();
    ASSERT_EQ(lines[0], "950");
    ASSERT_EQ(lines[1], is_vc ? "VC" : "G3");
    // The first two lines are the header and take no part in the order. std::string compares bytes
    // as unsigned, so 0xE9 sorts behind the letters.
    EXPECT_TRUE(std::is_sorted(lines.begin() + 2, lines.end()));
    if (changed.empty()) {
      // With removals alone the list is the header, and putting the removed entries back gives the
      // original again; no run is made for it.
      EXPECT_EQ(expected, before);
      continue;
    }
    ++applied;
    const std::string result = Applied(out.text, original_bytes, is_vc);
    EXPECT_EQ(EntriesOf(result), expected);

    // Each table that the list leaves alone comes out byte for byte.
    TableStore was, now;
    ASSERT_EQ(ReadGxt(original_bytes, was).error, GxtError::kNone);
    ASSERT_EQ(ReadGxt(result, now).error, GxtError::kNone);
    // Skipped for the single-block layout, where MAIN is the one table there is. A table that
    // EDITED dropped counts as untouched, since no line names it, and must still be there.
    for (int t = 0; is_vc && t < was.TableCount(); ++t) {
      const std::string& name = was.Table(t).Name;
      const bool touched =
          std::any_of(changed.begin(), changed.end(), [&](const auto& key) { return key.first == name; });
      // Looked up by name because the run may have added tables, so an index in one store need not
      // fit the other.
      if (!touched) EXPECT_EQ(now.Table(now.FindTable(name)).File.bytes, was.Table(t).File.bytes) << name;
    }
  }
  // The seeds reach both ends often enough to mean something.
  EXPECT_GT(applied, 100);
  // Seeds whose list is the header alone count in neither number, so the two need not add up to
  // 400.
  EXPECT_GT(refused, 50);
}

}  // namespace
}  // namespace lfx
