// Micro-benchmarks of the reader, the writer, the list's sort and the store's lookups, on
// synthetic data shaped like a vice city file.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "gxt/gxt_format.h"
#include "skr/patch_list.h"
#include "store/table_store.h"

namespace {

// The fixed seed gives the same texts on every call, so timings from different runs compare like
// with like. Table 0 is MAIN and the others are T1, T2 and so on; each text is one letter repeated
// 20 to 119 times.
lfx::TableStore MakeStore(int tables, int entries) {
  lfx::TableStore store;
  std::mt19937 random(1);
  for (int t = 0; t < tables; ++t) {
    int index = store.AddTable(t == 0 ? "MAIN" : "T" + std::to_string(t));
    for (int j = 0; j < entries; ++j) {
      std::string text(20 + random() % 100, 'a' + static_cast<char>(random() % 26));
      // Counting from 100000 keeps the numbers six digits wide, so the keys are appended in text
      // order as well as in number order: K100009 comes before K100010, where K9 would sort after
      // K10.
      store.AppendEntry(index, "K" + std::to_string(100000 + j), lfx::TextFromBytes(text));
    }
  }
  return store;
}

std::string MakeFile(int tables, int entries) {
  std::string bytes, error;
  lfx::WriteGxt(MakeStore(tables, entries), true, bytes, error);
  return bytes;
}

void BM_ReadGxt(benchmark::State& state) {
  // The file is built once, ahead of the timed loop. At 12,000 entries a table, the argument 16
  // means 192,000 entries.
  auto bytes = lfx::ShareBytes(MakeFile(static_cast<int>(state.range(0)), 12000));
  for (auto _ : state) {
    // A fresh store for each pass, so no pass reads into tables left by the one before; making and
    // destroying it is part of the time.
    lfx::TableStore store;
    benchmark::DoNotOptimize(lfx::ReadGxt(bytes, store).error);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes->size()));
}
BENCHMARK(BM_ReadGxt)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Adds up the sizes and drops the bytes, so the writer is timed without a growing buffer or a disk
// behind it.
class CountingSink : public lfx::ByteSink {
 public:
  void Put(const char*, size_t size) override { bytes += size; }
  size_t bytes = 0;
};

void BM_WriteGxt(benchmark::State& state) {
  lfx::TableStore store = MakeStore(static_cast<int>(state.range(0)), 12000);
  size_t written = 0;
  for (auto _ : state) {
    CountingSink sink;
    std::string error;
    lfx::WriteGxt(store, true, sink, error);
    // Each pass writes the same store, so the last size can stand for all of them in the rate
    // below.
    written = sink.bytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_WriteGxt)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_SortList(benchmark::State& state) {
  std::mt19937 random(2);
  std::string text = "950\r\nVC\r\n";
  for (int i = 0; i < state.range(0); ++i) {
    // Tables and keys are drawn at random from 128 times 16,000 pairs, so the same pair may turn
    // up on more than one line.
    text += "american.T" + std::to_string(random() % 128) + ".K" + std::to_string(random() % 16000) +
            "=some text of a line\r\n";
  }
  for (auto _ : state) {
    // The sort changes the list itself, so each pass needs an unsorted one again; the pause keeps
    // its loading out of the figure.
    state.PauseTiming();
    lfx::PatchList list;
    list.SetText(text);
    state.ResumeTiming();
    list.Sort();
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortList)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FindEntry(benchmark::State& state) {
  lfx::TableStore store = MakeStore(1, 16000);
  std::vector<std::string> keys;
  // Every seventh key, 2,286 in all, spreads the lookups over the whole table, and each of them
  // finds its entry.
  for (int j = 0; j < 16000; j += 7) keys.push_back("K" + std::to_string(100000 + j));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.FindEntry(0, keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_FindEntry);

void BM_FindTable(benchmark::State& state) {
  lfx::TableStore store = MakeStore(128, 1);
  std::vector<std::string> names;
  // Starts at 1 because table 0 is named MAIN, not T0; all 127 names exist.
  for (int t = 1; t < 128; ++t) names.push_back("T" + std::to_string(t));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.FindTable(names[i]));
    if (++i == names.size()) i = 0;
  }
}
BENCHMARK(BM_FindTable);

}  // namespace

BENCHMARK_MAIN();
