// The lines of a patch list (an SKR file, or the text behind a standalone patcher).
// The lines are views into the list's text, so a list of a million lines costs no more than
// its text and a view a line; copies of a list share the text.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared_bytes.h"
#include "status.h"

namespace lfx {

// Lists are text a person or a tool wrote; anything larger is refused before it is read.
constexpr int64_t kMaxListBytes = int64_t{1} << 30;

class PatchList {
 public:
  // Splits at CR, LF and CR LF; the text ends at its first zero byte.
  void SetText(std::string text);
  // The same over bytes held elsewhere (a mapped file): the lines point into them.
  void SetText(SharedBytes text);
  void SetLines(const std::vector<std::string>& lines);
  // Every line followed by CR LF.
  std::string Text() const;

  int Count() const { return static_cast<int>(lines_.size()); }
  // Reading outside 0..Count-1 is the list's index error.
  Status Get(int index, std::string& line) const;
  Status Insert(int index, const std::string& line);
  Status Delete(int index);
  // Sorts the lines into ascending ordinal order.
  void Sort();

  std::string_view Line(int index) const { return lines_[static_cast<size_t>(index)]; }
  const std::vector<std::string_view>& Views() const { return lines_; }
  std::vector<std::string> Lines() const { return std::vector<std::string>(lines_.begin(), lines_.end()); }
  // The texts the lines point into, for holders of views that outlive the list.
  std::vector<SharedBytes> Buffers() const;

 private:
  std::vector<std::string_view> lines_;
  SharedBytes text_;
  std::vector<SharedBytes> inserted_;  // each line inserted, kept whole
};

Status ListIndexError(int index);

}  // namespace lfx
