// The lines of a patch list (an SKR file, or the text behind a standalone patcher).
// The lines are views into the list's text, so a list of a million lines costs no more than
// its text and a view a line; copies of a list share the text.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared_bytes.h"
#include "base/status.h"
#include "system/side_work.h"

namespace lfx {

// Lists are text a person or a tool wrote; anything larger is refused before it is read.
constexpr int64_t kMaxListBytes = int64_t{1} << 30;

// The lines of a list in order, as views; valid until the list changes.
class LineViews {
 public:
  LineViews(const std::string_view* begin, size_t size) : begin_(begin), size_(size) {}
  const std::string_view* begin() const { return begin_; }
  const std::string_view* end() const { return begin_ + size_; }
  size_t size() const { return size_; }
  std::string_view operator[](size_t index) const { return begin_[index]; }

 private:
  const std::string_view* begin_;
  size_t size_;
};

class PatchList {
 public:
  // Splits at CR, LF and CR LF; the text ends at its first zero byte.
  void SetText(std::string text);
  // The same over bytes held elsewhere (a mapped file): the lines point into them. A text of
  // `split_from` bytes or more is split on the side work's helpers, where it has them.
  void SetText(SharedBytes text, SideWork* side = nullptr, size_t split_from = kSplitFrom);
  // Below this, a text is split before threads to share it would have started.
  static constexpr size_t kSplitFrom = size_t{4} << 20;
  void SetLines(const std::vector<std::string>& lines);
  // Every line followed by CR LF.
  std::string Text() const;

  int Count() const { return static_cast<int>(lines_.size() - first_); }
  // Reading outside 0..Count-1 is the list's index error.
  Status Get(int index, std::string& line) const;
  Status Insert(int index, const std::string& line);
  Status Delete(int index);
  // Sorts the lines into ascending ordinal order, with part of the work on `side` where it
  // runs alongside. Lists of `group_from` lines and more are sorted table by table.
  void Sort(SideWork* side = nullptr, int group_from = kGroupFrom);
  // Below this, a sort of the whole list costs less than gathering its tables first.
  static constexpr int kGroupFrom = 1 << 16;

  std::string_view Line(int index) const { return lines_[first_ + static_cast<size_t>(index)]; }
  LineViews Views() const { return LineViews(lines_.data() + first_, lines_.size() - first_); }
  std::vector<std::string> Lines() const { return std::vector<std::string>(Views().begin(), Views().end()); }
  // The texts the lines point into, for holders of views that outlive the list.
  std::vector<SharedBytes> Buffers() const;
  // Empties the list at once; the texts stay as long as others hold them.
  void Release();
  // For a walk that never looks back: lines `begin` to `end` - 1 may read as empty from now on,
  // and the memory of their views goes back to the system. Their texts stay. Walks of lines
  // apart from each other may each do so on a thread of its own.
  void ForgetLines(size_t begin, size_t end);

 private:
  // The lines are lines_[first_] on. Lines near the front come and go (the header, the
  // options), so those changes move the few lines before them instead of the many after.
  std::vector<std::string_view> lines_;
  size_t first_ = 0;
  SharedBytes text_;
  std::vector<SharedBytes> inserted_;  // each line inserted, kept whole
};

Status ListIndexError(int index);

}  // namespace lfx
