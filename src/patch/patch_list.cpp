#include "patch/patch_list.h"

namespace lfx {

Status ListIndexError(int index) {
  return Status::Error("List index out of bounds (" + std::to_string(index) + ")");
}

void PatchList::SetText(const std::string& text) {
  lines_.clear();
  size_t end = text.find('\0');
  if (end == std::string::npos) end = text.size();
  size_t start = 0;
  while (start < end) {
    size_t stop = start;
    while (stop < end && text[stop] != '\r' && text[stop] != '\n') ++stop;
    lines_.emplace_back(text, start, stop - start);
    if (stop == end) break;
    bool crlf = text[stop] == '\r' && stop + 1 < end && text[stop + 1] == '\n';
    start = stop + (crlf ? 2 : 1);
  }
}

std::string PatchList::Text() const {
  size_t size = 0;
  for (const std::string& line : lines_) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

Status PatchList::Get(int index, std::string& line) const {
  if (index < 0 || index >= Count()) return ListIndexError(index);
  line = lines_[index];
  return Status::Ok();
}

Status PatchList::Insert(int index, const std::string& line) {
  if (index < 0 || index > Count()) return ListIndexError(index);
  lines_.insert(lines_.begin() + index, line);
  return Status::Ok();
}

Status PatchList::Delete(int index) {
  if (index < 0 || index >= Count()) return ListIndexError(index);
  lines_.erase(lines_.begin() + index);
  return Status::Ok();
}

}  // namespace lfx
