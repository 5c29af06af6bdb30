// What the check against the game applies of a list, gathered while the list's lines are at
// hand: the text that wins each key and the key's bytes. The game's files are then read and
// patched in memory without the lines' views or the list's pages, which go back before.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "author/list_scan.h"
#include "base/shared_bytes.h"
#include "system/side_work.h"

namespace lfx {

struct WinningTexts {
  // Eight bytes a key of the scan: its bytes, zeros behind them.
  SharedBytes keys;
  // Per entry line, set for those that win their keys: where its text begins in the list's
  // bytes, and its length.
  struct Place {
    uint32_t at = 0;
    uint32_t size = 0;
  };
  std::vector<Place> texts;

  std::string_view Key(size_t k) const;
};

// From `scan`, whose lines all lie in `list` (its entries still at hand); the work shared out
// among the helpers by the keys.
WinningTexts GatherWinningTexts(const Scan& scan, const ByteView& list, SideWork* side);

// `bytes` of `keys` keys as the keys of WinningTexts.
SharedBytes OwnKeyBytes(std::unique_ptr<char[]> bytes, size_t keys);

}  // namespace lfx
