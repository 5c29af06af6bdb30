#include "fuzz_targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "gxt/gxt_file.h"
#include "gxt/gxt_format.h"
#include "platform/scripted_platform.h"
#include "startup/startup.h"
#include "support/test_app.h"
#include "ui/main_window_logic.h"

namespace lfx {
namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

using Entries = std::vector<std::tuple<std::string, std::string, Text>>;

// Every (table, key, text) of the store, in an order that saving does not change.
Entries Contents(const TableStore& store) {
  Entries entries;
  for (int t = 0; t < store.TableCount(); ++t) {
    const TTable& table = store.Table(t);
    for (int j = 1; j <= table.Count; ++j) entries.emplace_back(table.Name, table.Entries[j].Key, table.Entries[j].Value.ToText());
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

using World = TestApp;

const char kGame[] = "C:\\game\\text\\";

void PutGame(World& world) {
  world.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  TableStore store;
  int t = store.AddTable("MAIN");
  store.AppendEntry(t, "A", TextFromBytes("alpha"));
  store.AppendEntry(t, "B", TextFromBytes("beta"));
  store.AppendEntry(store.AddTable("T1"), "C", TextFromBytes("gamma"));
  std::string bytes, error;
  WriteGxt(store, true, bytes, error);
  world.fs.PutFile(std::string(kGame) + "american.gxt", bytes);
  WriteGxt(store, false, bytes, error);
  world.fs.PutFile(std::string(kGame) + "three.gxt", bytes);
}

// Every GXT file of the game folder, written by the run or not, must read back.
void CheckGameFiles(World& world) {
  for (const std::string& path : world.fs.FilePaths()) {
    Require(path.find(".lfx-new") == std::string::npos, "no temporary file is left");
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".gxt") != 0) continue;
    std::string bytes;
    world.fs.GetFile(path, bytes);
    TableStore store;
    Require(ReadGxt(bytes, store).error == GxtError::kNone, "every GXT file reads back");
  }
}

void Run(World& world, const std::vector<std::string>& arguments, const std::string& exe) {
  world.fs.PutFile("C:\\prog\\lingofix.exe", exe);
  StartupResult result = FormCreate(world.context, arguments, "C:\\prog\\lingofix.exe");
  if (result.run_in_window) {
    WriteWelcomeLines(world.ui);
    RunFromTimer(world.context);
  }
  CheckGameFiles(world);
}

}  // namespace

void FuzzGxtFile(const uint8_t* data, size_t size) {
  World world;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  world.fs.PutFile(std::string(kGame) + "american.gxt", bytes);
  world.state.GamePath = "C:\\game";
  if (!LoadGXT(world.context, "american")) return;
  Entries loaded = Contents(world.state.Store);
  world.state.IsVC = world.state.FileIsVC;
  Require(SaveGXT(world.context, "american"), "a loaded file saves");
  std::string saved;
  world.fs.GetFile(std::string(kGame) + "american.gxt", saved);
  Require(LoadGXT(world.context, "american"), "a saved file loads");
  Require(Contents(world.state.Store) == loaded, "a saved file holds the same tables");
  // Saving puts the key rows in key order, so from the second save on the bytes are stable.
  std::string again, error;
  Require(WriteGxt(world.state.Store, world.state.IsVC, again, error), "a loaded store writes");
  TableStore reread;
  Require(ReadGxt(again, reread).error == GxtError::kNone, "a written file reads");
  std::string third;
  Require(WriteGxt(reread, world.state.IsVC, third, error) && third == again, "saving is stable");
}

void FuzzPatchList(const uint8_t* data, size_t size) {
  World world;
  PutGame(world);
  world.ui.AnswerFolder("C:\\game");
  world.fs.PutFile("C:\\work\\list.skr", std::string(reinterpret_cast<const char*>(data), size));
  Run(world, {"-FILE=list.skr", "-PATH=C:\\game"}, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
}

void FuzzStartup(const uint8_t* data, size_t size) {
  World world;
  PutGame(world);
  world.fs.PutFile("C:\\work\\list.skr", "950\r\nVC\r\namerican.MAIN.A=x\r\n");
  world.ui.AnswerFolder("C:\\game");
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string exe(static_cast<size_t>(kPlainExeSize), 'P');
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

}  // namespace lfx
