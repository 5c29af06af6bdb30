// The lines of a patch list (an SKR file, or the text behind a standalone patcher).
#pragma once
#include <string>
#include <vector>

#include "status.h"

namespace lfx {

class PatchList {
 public:
  // Splits at CR, LF and CR LF; the text ends at its first zero byte.
  void SetText(const std::string& text);
  // Every line followed by CR LF.
  std::string Text() const;

  int Count() const { return static_cast<int>(lines_.size()); }
  // Reading outside 0..Count-1 is the list's index error.
  Status Get(int index, std::string& line) const;
  Status Insert(int index, const std::string& line);
  Status Delete(int index);
  const std::vector<std::string>& Lines() const { return lines_; }
  std::vector<std::string>& MutableLines() { return lines_; }

 private:
  std::vector<std::string> lines_;
};

Status ListIndexError(int index);

}  // namespace lfx
