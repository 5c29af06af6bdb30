#include "run/run_record.h"

#include <cstdint>

namespace lfx {
namespace {

constexpr std::string_view kTag = "gta Lingofix run ";

// A decimal number up to the next blank; false when there is none or it overflows.
bool Number(std::string_view& text, int64_t& value) {
  value = 0;
  size_t at = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (value > (INT64_MAX - 9) / 10) return false;
    value = value * 10 + (text[at] - '0');
  }
  if (at == 0 || at >= text.size() || text[at] != ' ') return false;
  text.remove_prefix(at + 1);
  return true;
}

}  // namespace

std::string RunRecordPath(const std::string& backup) { return backup + ".run"; }

std::string RunRecordText(const RunRecord& record) {
  std::string hash(16, '0');
  for (int i = 0; i < 16; ++i) hash[15 - i] = "0123456789abcdef"[(record.hash >> (4 * i)) & 15];
  return std::string(kTag) + std::to_string(record.time) + " " + std::to_string(record.size) + " " + hash + "\r\n";
}

bool ParseRunRecord(std::string_view text, RunRecord& record) {
  if (text.substr(0, kTag.size()) != kTag) return false;
  text.remove_prefix(kTag.size());
  RunRecord read;
  if (!Number(text, read.time) || !Number(text, read.size) || text.size() != 18 || text.substr(16) != "\r\n") {
    return false;
  }
  for (int i = 0; i < 16; ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(c >= 'a' && c <= 'f')) return false;
    read.hash = read.hash << 4 | static_cast<uint64_t>(digit ? c - '0' : c - 'a' + 10);
  }
  record = read;
  return true;
}

}  // namespace lfx
