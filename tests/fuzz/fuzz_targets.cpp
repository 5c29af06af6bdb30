#include "fuzz_targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gxt/game_limits.h"
#include "run/gxt_file.h"
#include "gxt/gxt_format.h"
#include "base/content_hash.h"
#include "author/list_diff.h"
#include "author/list_report.h"
#include "fakes/scripted_platform.h"
#include "run/run_record.h"
#include "app/startup.h"
#include "support/test_app.h"
#include "app/main_window_logic.h"

namespace lfx {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

namespace {

// Every (table, key, text) of the store, as a fingerprint that does not depend on the order
// of the rows: saving reorders them. A sum and a xor of a 64-bit mix of each entry, so two
// stores that differ in any one entry differ here but for a chance of 2^-64; nothing is
// copied or sorted, which would cost more than the rest of the check.
struct Fingerprint {
  uint64_t count = 0, sum = 0, mixed = 0;
  bool operator==(const Fingerprint& other) const {
    return count == other.count && sum == other.sum && mixed == other.mixed;
  }
};

uint64_t Mix(uint64_t h, uint64_t value) {
  h ^= value + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ull;
  return h ^ (h >> 29);
}

uint64_t HashBytes(uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) h = Mix(h, c);
  return Mix(h, bytes.size());
}

Fingerprint Contents(const TableStore& store) {
  Fingerprint print;
  for (int t = 0; t < store.TableCount(); ++t) {
    const TTable& table = store.Table(t);
    const uint64_t name = HashBytes(1, table.Name);
    for (int j = 1; j <= table.Count; ++j) {
      const TextSpan& value = table.Entries[j].Value();
      uint64_t h = HashBytes(name, table.Entries[j].Key());
      for (uint32_t i = 0; i < value.size(); ++i) h = Mix(h, value[i]);
      h = Mix(h, value.size());
      ++print.count;
      print.sum += h;
      print.mixed ^= Mix(h, 7);
    }
  }
  return print;
}

using World = TestApp;

}  // namespace

std::string ReadsDiffer(const SharedBytes& bytes) {
  TableStore in_order, apart;
  ScriptedSideWork side;
  const GxtReadResult a = ReadGxt(bytes, in_order), b = ReadGxt(bytes, apart, &side, 0);
  // A check that keeps no entries says what the read says, in order and apart.
  const GxtReadResult checked = CheckGxt(bytes), checked_apart = CheckGxt(bytes, &side, 0);
  for (const GxtReadResult* other : {&b, &checked, &checked_apart}) {
    if (a.error != other->error || a.header_accepted != other->header_accepted || a.is_vc != other->is_vc ||
        a.found != other->found || a.table != other->table || a.key != other->key) {
      return other == &b ? "the results differ" : "the check and the read differ";
    }
  }
  if (a.error != GxtError::kNone) return std::string();
  if (in_order.TableCount() != apart.TableCount() || in_order.Layout().aligned != apart.Layout().aligned ||
      in_order.Layout().padded_end != apart.Layout().padded_end) {
    return "the tables or the layout differ";
  }
  for (int t = 0; t < in_order.TableCount(); ++t) {
    const TTable &x = in_order.Table(t), &y = apart.Table(t);
    const FileBlock &fx = x.File, &fy = y.File;
    if (x.Name != y.Name || x.Count != y.Count || x.FileCount != y.FileCount || fx.bytes.data() != fy.bytes.data() ||
        fx.bytes.size() != fy.bytes.size() || fx.entries != fy.entries || fx.rows != fy.rows || fx.texts != fy.texts ||
        fx.whole != fy.whole || fx.texts_packed != fy.texts_packed) {
      return "table " + x.Name + " lies elsewhere";
    }
    for (int j = 1; j <= x.Count; ++j) {
      const TData &ex = x.Entries[j], &ey = y.Entries[j];
      if (ex.Key().data() != ey.Key().data() || ex.Key().size() != ey.Key().size() || ex.Value().bytes() != ey.Value().bytes() ||
          ex.Value().size() != ey.Value().size() || ex.Value().wide() != ey.Value().wide()) {
        return "entry " + std::to_string(j) + " of table " + x.Name + " differs";
      }
    }
  }
  return std::string();
}

namespace {

const char kGame[] = "C:\\game\\text\\";

struct GameFiles {
  std::string vc, g3;
};

// Made once: work that does not depend on the input only slows the fuzzer down.
const GameFiles& Game() {
  static const GameFiles files = [] {
    TableStore store;
    int t = store.AddTable("MAIN");
    store.AppendEntry(t, "A", TextFromBytes("alpha"));
    store.AppendEntry(t, "B", TextFromBytes("beta"));
    store.AppendEntry(store.AddTable("T1"), "C", TextFromBytes("gamma"));
    GameFiles made;
    std::string error;
    WriteGxt(store, true, made.vc, error);
    WriteGxt(store, false, made.g3, error);
    return made;
  }();
  return files;
}

const std::string& PlainExe() {
  static const std::string exe(static_cast<size_t>(kPlainExeSize), 'P');
  return exe;
}

void PutGame(World& world) {
  world.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  world.fs.PutFile(std::string(kGame) + "american.gxt", Game().vc);
  world.fs.PutFile(std::string(kGame) + "three.gxt", Game().g3);
}

// Every GXT file of the game folder that the run wrote, or that read before it, must read back.
void CheckGameFiles(World& world, const std::map<std::string, std::string>& before) {
  for (const std::string& path : world.fs.FilePaths()) {
    Require(path.find(".lfx-new") == std::string::npos, "no temporary file is left");
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".gxt") != 0) continue;
    // Backups are copies, as good as the files they copy.
    if (path.find("\\gta Lingofix Backup\\") != std::string::npos) continue;
    std::string bytes;
    world.fs.GetFile(path, bytes);
    TableStore store;
    if (ReadGxt(bytes, store).error == GxtError::kNone) continue;
    auto was = before.find(path);
    if (was != before.end() && was->second == bytes && ReadGxt(bytes, store).error != GxtError::kNone) continue;
    std::fprintf(stderr, "%s does not read\n", path.c_str());
    Require(false, "every GXT file reads back");
  }
}

// True when the run completed.
bool Run(World& world, const std::vector<std::string>& arguments, const std::string& exe) {
  world.fs.PutFile("C:\\prog\\lingofix.exe", exe);
  std::map<std::string, std::string> before;
  for (const std::string& path : world.fs.FilePaths()) before[path] = world.File(path);
  StartupResult result = FormCreate(world.context, arguments, "C:\\prog\\lingofix.exe");
  bool completed = result.ok;
  if (result.run_in_window) {
    WriteWelcomeLines(world.ui);
    completed = RunFromTimer(world.context) == RunEnd::kCompleted;
  }
  CheckGameFiles(world, before);
  return completed;
}

// What a completed run must have written, worked out apart from the program: the lines
// split at CR, LF and CR LF, the header and up to three of the list's own option lines taken
// (the command line's come first and win), the rest in byte
// order, fields carried from line to line, the last text of a file, table and key winning.
using Expected = std::map<std::string, std::map<std::pair<std::string, std::string>, std::string>>;

Expected ExpectedChanges(std::string text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  Expected expected;
  if (lines.size() < 2) return expected;
  std::vector<std::string> rest(lines.begin() + 2, lines.end());
  for (int pass = 0; pass < 3 && !rest.empty(); ++pass) {
    std::string key = rest[0].substr(0, rest[0].find('='));
    if (rest[0].find('=') == std::string::npos) key.clear();
    if (key == "ASK" || key == "QUIET" || key == "PATH") rest.erase(rest.begin());
  }
  std::sort(rest.begin(), rest.end());
  std::string file, table, key;
  bool named = false;
  for (const std::string& line : rest) {
    size_t first = line.find('.');
    size_t second = first == std::string::npos ? first : line.find('.', first + 1);
    size_t equals = second == std::string::npos ? second : line.find('=', second + 1);
    std::string value = line;
    if (first != std::string::npos) {
      file = line.substr(0, first);
      named = true;
      value = line.substr(first + 1);
    }
    if (second != std::string::npos) {
      table = line.substr(first + 1, second - first - 1);
      value = line.substr(second + 1);
    }
    if (equals != std::string::npos) {
      key = line.substr(second + 1, equals - second - 1);
      value = line.substr(equals + 1);
    }
    if (named) expected[file][{table, key}] = value;
  }
  return expected;
}

// The text of the first entry of each table and key, as the run's lookups see them.
std::map<std::pair<std::string, std::string>, Text> FirstMatches(const std::string& bytes) {
  TableStore store;
  std::map<std::pair<std::string, std::string>, Text> found;
  if (ReadGxt(bytes, store).error != GxtError::kNone) return found;
  for (int t = 0; t < store.TableCount(); ++t) {
    const TTable& table = store.Table(t);
    if (store.FindTable(table.Name) != t) continue;
    for (int j = 1; j <= table.Count; ++j) found.emplace(std::make_pair(table.Name, std::string(table.Entries[j].Key())), table.Entries[j].Value().ToText());
  }
  return found;
}

}  // namespace

void FuzzGxtFile(const uint8_t* data, size_t size) {
  World world;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Require(ReadsDiffer(ShareBytes(bytes)).empty(), "a read shared out among helpers ends as one in order");
  world.fs.PutFile(std::string(kGame) + "american.gxt", bytes);
  world.state.GamePath = "C:\\game";
  if (!LoadGXT(world.context, "american")) return;
  const Fingerprint loaded = Contents(world.state.Store);
  world.state.IsVC = world.state.FileIsVC;
  // A save keeps shared and overlapping texts as they were, unless leaving out the bytes that
  // no row uses would make a reader refuse the file for decoding more than it holds: then
  // every text goes out on its own, the file can grow past what the game reads, and then
  // the save is refused.
  if (!GameLimitProblem(world.state.Store, world.state.IsVC, world.state.Loaded, "american.GXT").empty()) {
    Require(!SaveGXT(world.context, "american"), "a save beyond the game's limits is refused");
    return;
  }
  Require(SaveGXT(world.context, "american"), "a loaded file saves");
  std::string saved;
  world.fs.GetFile(std::string(kGame) + "american.gxt", saved);
  Require(LoadGXT(world.context, "american"), "a saved file loads");
  Require(Contents(world.state.Store) == loaded, "a saved file holds the same tables");
  // A saved file holds its rows in key order and no byte the writer would leave out, so a
  // save of it that changes nothing gives it back byte for byte.
  std::string again, error;
  Require(WriteGxt(world.state.Store, world.state.IsVC, again, error), "a loaded store writes");
  Require(again == saved, "a saved file saves again byte for byte");
  TableStore reread;
  Require(ReadGxt(again, reread).error == GxtError::kNone, "a written file reads");
}

void FuzzPatchList(const uint8_t* data, size_t size) {
  World world;
  PutGame(world);
  world.ui.AnswerFolder("C:\\game");
  // Behind the marker, a GXT file of its own for the list to patch.
  std::string input(reinterpret_cast<const char*>(data), size);
  const size_t marker = input.find("\xffGXT");
  const std::string list = input.substr(0, marker);
  if (marker != std::string::npos) world.fs.PutFile(std::string(kGame) + "fuzzed.gxt", input.substr(marker + 4));
  world.fs.PutFile("C:\\work\\list.skr", list);
  std::map<std::string, std::string> before;
  for (const std::string& path : world.fs.FilePaths()) before[path] = world.File(path);

  const bool completed =
      Run(world, {"-FILE=list.skr", "-PATH=C:\\game"}, PlainExe());

  const std::string backups = std::string(kGame) + "gta Lingofix Backup\\";
  for (const std::string& path : world.fs.FilePaths()) {
    if (path.rfind(backups, 0) != 0) continue;
    std::string name = path.substr(backups.size());
    if (name.rfind("Original\\", 0) == 0) name = name.substr(9);  // the first backup, also kept
    // The record of the run beside a backup describes the same bytes.
    const bool record = name.size() > 4 && name.compare(name.size() - 4, 4, ".run") == 0;
    if (record) {
      name.resize(name.size() - 4);
      RunRecord read;
      Require(ParseRunRecord(world.File(path), read), "a record of a run reads back");
      const std::string& kept = before[kGame + name];
      Require(read.size == static_cast<int64_t>(kept.size()) && read.hash == HashOf(kept),
              "a record of a run describes the file before the run");
      continue;
    }
    Require(world.File(path) == before[kGame + name], "a backup is the file before the run");
  }
  if (!completed) return;
  for (const auto& file : ExpectedChanges(list)) {
    const std::string path = std::string(kGame) + file.first + ".gxt";
    auto original = FirstMatches(before[path]);
    auto patched = FirstMatches(world.File(path));
    for (const auto& change : file.second) {
      Text text = TextFromBytes(change.second);
      original[change.first] = text;
      auto found = patched.find(change.first);
      Require(found != patched.end() && found->second == text, "the last text of each line's key is saved");
    }
    Require(patched == original, "entries the list does not name stay as they were");
  }
}

void FuzzStartup(const uint8_t* data, size_t size) {
  World world;
  PutGame(world);
  world.fs.PutFile("C:\\work\\list.skr", "950\r\nVC\r\namerican.MAIN.A=x\r\n");
  world.ui.AnswerFolder("C:\\game");
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string exe = PlainExe();
  std::vector<std::string> arguments;
  if (!input.empty() && (input[0] & 1)) {
    // A command line: arguments separated by zero bytes.
    size_t start = 1;
    while (start <= input.size()) {
      size_t end = input.find('\0', start);
      if (end == std::string::npos) end = input.size();
      arguments.push_back(input.substr(start, end - start));
      start = end + 1;
    }
  } else {
    exe += input.substr(input.empty() ? 0 : 1);
  }
  Run(world, arguments, exe);
}

namespace {

// A GXT file of the layout `vc` from lines TABLE<TAB>KEY<TAB>TEXT, the text's bytes its units;
// lines that are none are left out. Empty when it does not write.
std::string FileOfLines(const std::string& lines, bool vc) {
  TableStore store;
  for (size_t start = 0; start < lines.size();) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    start = end + 1;
    const size_t tab1 = line.find('\t'), tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos || tab1 == 0 || tab1 > 7 || tab2 - tab1 - 1 > 7) continue;
    const std::string table = line.substr(0, tab1);
    int t = -1;
    for (int k = 0; k < store.TableCount(); ++k) {
      if (store.Table(k).Name == table) t = k;
    }
    if (t < 0) t = store.AddTable(table);
    if (t >= 0) store.AppendEntry(t, line.substr(tab1 + 1, tab2 - tab1 - 1), TextFromBytes(line.substr(tab2 + 1)));
  }
  std::string bytes, error;
  return WriteGxt(store, vc, bytes, error) ? bytes : std::string();
}

}  // namespace

void FuzzDiff(const uint8_t* data, size_t size) {
  if (size == 0) return;
  // Two GXT files apart at a marker, as they are or (the first byte even) made of lines.
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t marker = input.find("\xff--\n");
  if (marker == std::string::npos) return;
  std::string original = input.substr(0, marker), edited = input.substr(marker + 4);
  if ((data[0] & 1) == 0) {
    original = FileOfLines(original, data[0] & 2);
    edited = FileOfLines(edited, data[0] & 2);
  }
  World world;
  PutGame(world);
  world.fs.PutFile("C:\\work\\original.gxt", original);
  world.fs.PutFile("C:\\work\\edited.gxt", edited);
  world.fs.PutFile(std::string(kGame) + "american.gxt", original);
  ListDiff diff;
  const GameCodeForm codes;
  DiffGxtFiles(world.fs, "original.gxt", "edited.gxt", "american", codes, diff);
  if (!diff.errors.empty() || diff.LineCount() == 0) return;
  world.fs.PutFile("C:\\work\\list.skr", ListText(diff));
  // The list a run applies to ORIGINAL gives every entry the text EDITED's readers find; what
  // EDITED removed stays.
  if (!Run(world, {"-FILE=list.skr", "-PATH=C:\\game"}, PlainExe())) {
    // Two files may each load and still make a file the games cannot read (a table a name
    // shadows, too many tables): the save refuses exactly that, and leaves the file alone.
    Require(!GameLimitProblem(world.state.Store, world.state.IsVC, world.state.Loaded, "american.GXT").empty(),
            "the list of two files that load runs, unless its file would be past what the games read");
    Require(world.File(std::string(kGame) + "american.gxt") == original, "a refused save leaves the file as it was");
    return;
  }
  auto expected = FirstMatches(original);
  for (const auto& entry : FirstMatches(edited)) expected[entry.first] = entry.second;
  Require(FirstMatches(world.File(std::string(kGame) + "american.gxt")) == expected,
          "the list applied to ORIGINAL gives EDITED's entries");
}

void FuzzCheckAgainstRun(const uint8_t* data, size_t size) {
  // As the list target: a list, and behind the marker a GXT file of its own for it.
  std::string input(reinterpret_cast<const char*>(data), size);
  const size_t marker = input.find("\xffGXT");
  const std::string list = input.substr(0, marker);
  World checked, run;
  for (World* world : {&checked, &run}) {
    PutGame(*world);
    world->ui.AnswerFolder("C:\\game");
    if (marker != std::string::npos) world->fs.PutFile(std::string(kGame) + "fuzzed.gxt", input.substr(marker + 4));
    world->fs.PutFile("C:\\work\\list.skr", list);
  }
  // --check LIST -PATH=game and a run of the list with -PATH=game agree on refusing it.
  const int found = CheckListReport(checked.context, "C:\\work\\list.skr", "C:\\game", true);
  const bool completed = Run(run, {"-FILE=list.skr", "-PATH=C:\\game"}, PlainExe());
  if ((found == 0) != completed) {
    for (const std::string& line : checked.ui.log) std::fprintf(stderr, "check: %s\n", line.c_str());
    for (const RecordedBox& box : run.ui.boxes) std::fprintf(stderr, "run: [%s] %s\n", box.caption.c_str(), box.text.c_str());
  }
  Require((found == 0) == completed, "the check refuses exactly the lists a run refuses");
}

}  // namespace lfx
