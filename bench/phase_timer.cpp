// bench-phases GAME_FOLDER LIST: times each phase of a quiet run in this process (read,
// parse, list, sort, check, apply, write), and a naive reference (linear
// lookups and the exchange sort) with --reference. Prints one line a phase, in seconds.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "run/app_state.h"
#include "gxt/gxt_format.h"
#include "run/apply_header.h"
#include "run/entry_applier.h"
#include "skr/entry_line.h"
#include "run/list_check.h"
#include "platform/posix/posix_file_system.h"
#include "fakes/scripted_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Takes the writer's output and keeps only its length, so the write phase holds no disk time.
class NullSink : public lfx::ByteSink {
 public:
  void Put(const char*, size_t size) override { bytes += size; }
  size_t bytes = 0;
};

// The naive algorithm: exchange sort, then linear scans for every table and entry.
double Reference(std::vector<std::string> lines, lfx::TableStore& store) {
  // The lines came in by value, so their copying is over before the clock starts; building the
  // tables below is counted.
  Clock::time_point start = Clock::now();
  for (size_t i = 0; i < lines.size(); ++i) {
    // After pass i the first i + 1 lines are in order, because each swap carries the larger line
    // on to the next comparison. With B, C, A the last pass swaps A with B, giving A, C, B, then B
    // with C, giving A, B, C. The work grows with the square of the line count.
    for (size_t j = 0; j <= i; ++j) {
      if (lines[i] < lines[j]) std::swap(lines[i], lines[j]);
    }
  }
  struct Table {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  std::vector<Table> tables;
  for (int t = 0; t < store.TableCount(); ++t) {
    Table table{store.Table(t).Name, {}};
    // Entries are numbered from 1 to Count here, so the loop includes Count. Only the keys are
    // copied, since the lookups need nothing else.
    for (int j = 1; j <= store.Table(t).Count; ++j) table.entries.emplace_back(store.Table(t).Entries[j].Key(), "");
    tables.push_back(table);
  }
  std::string table, key;
  for (const std::string& line : lines) {
    lfx::EntryLine entry = lfx::SplitEntryLine(line);
    // A table or key that the line does not give stays as an earlier line set it, which is why
    // both strings live outside the loop.
    if (entry.has_table) table = std::string(entry.table);
    if (entry.has_key) key = std::string(entry.key);
    size_t t = 0;
    while (t < tables.size() && tables[t].name != table) ++t;
    // The new table lands at index t, the size before the append, so the code below can use t
    // whether the table was found or added.
    if (t == tables.size()) tables.push_back(Table{table, {}});
    size_t j = 0;
    while (j < tables[t].entries.size() && tables[t].entries[j].first != key) ++j;
    if (j == tables[t].entries.size()) tables[t].entries.emplace_back(key, std::string(entry.text));
    else tables[t].entries[j].second = std::string(entry.text);
  }
  return Seconds(start);
}

}  // namespace

// The phases share one state and must keep their order: parsing fills the store, ApplyHeader works
// on the loaded list, applying changes the store, and writing sends the result to a sink that
// keeps nothing, so the game's file is not rewritten.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench-phases GAME_FOLDER LIST [--reference]\n");
    return 2;
  }
  bool reference = argc > 3 && std::strcmp(argv[3], "--reference") == 0;
  lfx::PosixFileSystem fs;
  lfx::MemoryFileSystem unused_fs;
  lfx::ScriptedUi ui;
  lfx::RunControl control;
  lfx::Services services{fs, ui, "x", control};
  lfx::AppState state;
  lfx::Context context{state, services};
  std::string error;

  Clock::time_point start = Clock::now();
  // Read as a run reads them: mapped where the platform maps.
  lfx::SharedBytes bytes;
  fs.ReadSharedUpTo(std::string(argv[1]) + "/text/american.gxt", lfx::kMaxFileBytes, bytes, error);
  double read = Seconds(start);
  start = Clock::now();
  lfx::GxtReadResult loaded = lfx::ReadGxt(bytes, state.Store);
  double parse = Seconds(start);
  // Checked after the clock is read, so the test adds nothing to the parse time; without a loaded
  // store the later figures would mean nothing.
  if (loaded.error != lfx::GxtError::kNone) {
    std::fprintf(stderr, "the GXT file does not load\n");
    return 1;
  }
  start = Clock::now();
  lfx::SharedBytes text;
  fs.ReadSharedUpTo(argv[2], lfx::kMaxListBytes, text, error);
  state.Prepared.SetText(std::move(text));
  double list = Seconds(start);
  std::vector<std::string> reference_lines;
  if (reference) {
    // Copied before ApplyHeader gets the list, and between two timed phases, so the copy counts in
    // neither. The first two lines, version and type, are dropped because they are not entries.
    reference_lines = state.Prepared.Lines();
    reference_lines.erase(reference_lines.begin(), reference_lines.begin() + 2);
  }
  start = Clock::now();
  // The figure printed as "sort" covers the whole of ApplyHeader.
  lfx::ApplyHeader(context, state.Prepared);
  double sort = Seconds(start);
  start = Clock::now();
  lfx::CheckPatchList(context, state.Prepared);
  double check = Seconds(start);

  start = Clock::now();
  // The store is given the list's buffers before any line is applied, and the time this takes
  // counts as part of apply.
  for (const auto& buffer : state.Prepared.Buffers()) state.Store.Retain(buffer);
  // The run's own per-line steps, without its loads and saves.
  lfx::CarriedFields fields;
  lfx::EntryApplier applier(context);
  for (std::string_view line : state.Prepared.Views()) {
    lfx::EntryLine entry = lfx::SplitEntryLine(line);
    // Apply runs only for a line that Take accepts. The first entry that fails ends the program
    // with status 1 and no figures printed.
    if (fields.Take(entry) && !applier.Apply(fields, entry.text)) return 1;
  }
  double apply = Seconds(start);
  start = Clock::now();
  NullSink sink;
  lfx::WriteGxt(state.Store, state.IsVC, sink, error);
  double write = Seconds(start);
  std::printf("read %.4f\nparse %.4f\nlist %.4f\nsort %.4f\ncheck %.4f\napply %.4f\nwrite %.4f\nlines %d\n", read,
              parse, list, sort, check, apply, write, state.Prepared.Count());
  // The work on the list and store alone, without read, parse, list and write: 0.02, 0.01 and 0.03
  // give 0.06.
  std::printf("patch %.4f\n", sort + check + apply);
  if (reference) {
    // The first store already holds the patched texts, so the reference starts from the file
    // again. This reading falls outside its time, as Reference starts its own clock.
    lfx::TableStore fresh;
    fs.ReadSharedUpTo(std::string(argv[1]) + "/text/american.gxt", lfx::kMaxFileBytes, bytes, error);
    lfx::ReadGxt(bytes, fresh);
    std::printf("reference %.4f\n", Reference(reference_lines, fresh));
  }
  return 0;
}
