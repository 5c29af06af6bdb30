#include "patch/patch_list.h"

#include <algorithm>
#include <cstdint>

namespace lfx {

Status ListIndexError(int index) {
  return Status::Error("List index out of bounds (" + std::to_string(index) + ")");
}

void PatchList::SetText(std::string text) {
  size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  text_ = std::make_shared<const std::string>(std::move(text));
  inserted_.clear();
  lines_.clear();
  const std::string& all = *text_;
  const size_t end = all.size();
  size_t start = 0;
  while (start < end) {
    size_t stop = start;
    while (stop < end && all[stop] != '\r' && all[stop] != '\n') ++stop;
    lines_.emplace_back(all.data() + start, stop - start);
    if (stop == end) break;
    bool crlf = all[stop] == '\r' && stop + 1 < end && all[stop + 1] == '\n';
    start = stop + (crlf ? 2 : 1);
  }
}

void PatchList::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  SetText(std::move(text));
}

std::string PatchList::Text() const {
  size_t size = 0;
  for (std::string_view line : lines_) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (std::string_view line : lines_) {
    text.append(line.data(), line.size());
    text += "\r\n";
  }
  return text;
}

Status PatchList::Get(int index, std::string& line) const {
  if (index < 0 || index >= Count()) return ListIndexError(index);
  line.assign(lines_[index].data(), lines_[index].size());
  return Status::Ok();
}

Status PatchList::Insert(int index, const std::string& line) {
  if (index < 0 || index > Count()) return ListIndexError(index);
  inserted_.push_back(std::make_shared<const std::string>(line));
  lines_.insert(lines_.begin() + index, std::string_view(*inserted_.back()));
  return Status::Ok();
}

Status PatchList::Delete(int index) {
  if (index < 0 || index >= Count()) return ListIndexError(index);
  lines_.erase(lines_.begin() + index);
  return Status::Ok();
}

namespace {

// Eight bytes of a line from `at` on as one number that orders like the bytes; zero stands
// behind the end, which sorts first as lines hold no zero byte.
uint64_t OrderAt(std::string_view line, size_t at) {
  uint64_t order = 0;
  for (size_t i = at; i < at + 8; ++i) order = order << 8 | (i < line.size() ? static_cast<unsigned char>(line[i]) : 0u);
  return order;
}

}  // namespace

void PatchList::Sort() {
  // Ordinal order. The lines of a list share long beginnings (the file name, a table), so
  // they are compared by sixteen bytes behind what all of them share, and in full only when
  // those are equal. Equal lines are identical, so any stable order is the one order there is.
  if (lines_.size() < 2) return;
  size_t shared = lines_[0].size();
  for (std::string_view line : lines_) {
    size_t i = 0;
    while (i < shared && i < line.size() && line[i] == lines_[0][i]) ++i;
    shared = i;
  }
  struct Item {
    uint64_t first;
    uint64_t second;
    std::string_view line;
  };
  std::vector<Item> items;
  items.reserve(lines_.size());
  for (std::string_view line : lines_) items.push_back(Item{OrderAt(line, shared), OrderAt(line, shared + 8), line});
  const size_t rest = shared + 16;
  std::stable_sort(items.begin(), items.end(), [rest](const Item& a, const Item& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.second != b.second) return a.second < b.second;
    if (a.line.size() <= rest || b.line.size() <= rest) return a.line.size() < b.line.size();
    return a.line.substr(rest) < b.line.substr(rest);
  });
  for (size_t i = 0; i < items.size(); ++i) lines_[i] = items[i].line;
  // The sorted lines go into one text of their own, so a run reads them front to back.
  size_t size = 0;
  for (const Item& item : items) size += item.line.size();
  std::string sorted;
  sorted.reserve(size);
  for (const Item& item : items) sorted.append(item.line.data(), item.line.size());
  std::vector<Item>().swap(items);
  auto text = std::make_shared<const std::string>(std::move(sorted));
  size_t at = 0;
  for (std::string_view& line : lines_) {
    size_t length = line.size();
    line = std::string_view(text->data() + at, length);
    at += length;
  }
  text_ = std::move(text);
  inserted_.clear();
}

std::vector<std::shared_ptr<const std::string>> PatchList::Buffers() const {
  std::vector<std::shared_ptr<const std::string>> buffers = inserted_;
  if (text_) buffers.push_back(text_);
  return buffers;
}

}  // namespace lfx
