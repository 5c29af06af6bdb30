// The check's scan of a long list whose entry lines all name their file, table and key, on the
// side work's helpers. Such lines carry nothing from the lines in front of them, so each tells
// what it shows on its own: stretches of the lines as written are looked at side by side, and
// what the walk in the run's order would learn is pieced together from them. Each line gets
// the same findings in the same order, the files and tables come in the order the run meets
// them, and the keys are sorted as that walk sorts them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "author/list_scan.h"
#include "author/winning_texts.h"
#include "base/shared_bytes.h"
#include "system/side_work.h"

namespace lfx {

// What the stretches found, for the report, which counts and prints them.
class ScanFindings {
 public:
  virtual ~ScanFindings() = default;
  virtual void Error(uint32_t line, std::string text) = 0;
  virtual void Warning(uint32_t line, std::string text) = 0;
  // Warnings that a quiet check only counts, their texts never made.
  virtual void UnsaidWarnings(int64_t count) = 0;
};

class KeyedScan {
 public:
  KeyedScan();
  ~KeyedScan();
  KeyedScan(const KeyedScan&) = delete;
  KeyedScan& operator=(const KeyedScan&) = delete;

  // Looks at entries[0] to entries[count - 1] (lines `first_number` on, lying in `list` in
  // order) in stretches on the helpers, which give the list's pages back behind them. False,
  // with nothing kept, where a line does not name its file, table and key, or where the list
  // is too short to be worth the helpers: the walk in order is then the scan. `texts`, where
  // given, gets where each line's text lies (see WinningTexts).
  bool Look(SideWork* side, const SharedBytes& list, const std::string_view* entries, size_t count, uint32_t first_number,
            bool is_vc, bool keep_warnings, WinningTexts* texts);
  // Whether Look took the list.
  bool Looked() const { return !stretches_.empty(); }
  // Whether a line looked at holds a byte above 0x7F.
  bool high() const { return high_; }
  // Hands the findings to `findings` and fills `scan`'s files, tables and keys (its entries
  // and first number as Look had them), as the walk in order would, and the keys' bytes of
  // the `texts` Look was given.
  void Finish(SideWork* side, ScanFindings& findings, Scan& scan);

  class Stretch;

 private:
  std::vector<Stretch> stretches_;
  bool high_ = false;
  WinningTexts* texts_ = nullptr;
};

}  // namespace lfx
