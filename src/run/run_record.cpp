/*
 * Turns a run record into one line of fixed length and back: a tag, then time, size and hash as
 * sixteen hexadecimal digits each.
 */
#include "run/run_record.h"

namespace lfx {
namespace {

constexpr std::string_view kTag = "gta Lingofix run ";
constexpr size_t kDigits = 16;  // each field, in lowercase hexadecimal

}  // namespace

std::string RunRecordPath(const std::string& backup) { return backup + ".run"; }

std::string RunRecordText(const RunRecord& record) {
  std::string text(kTag);
  for (const uint64_t field : {static_cast<uint64_t>(record.time), static_cast<uint64_t>(record.size), record.hash}) {
    // Leading zeros stay, so 26 becomes fourteen zeros and 1a; a size of -1 becomes sixteen f's
    // and reads back as -1.
    for (int shift = 4 * (kDigits - 1); shift >= 0; shift -= 4) text += "0123456789abcdef"[(field >> shift) & 15];
    text += ' ';
  }
  text.back() = '\r';
  return text += '\n';
}

bool ParseRunRecord(std::string_view text, RunRecord& record) {
  if (text.size() != kTag.size() + 3 * (kDigits + 1) + 1 || text.substr(0, kTag.size()) != kTag ||
      text.substr(text.size() - 2) != "\r\n") {
    return false;
  }
  uint64_t fields[3] = {};
  // Of these 50 characters, places 16 and 33 must be spaces and the rest digits.
  for (size_t i = 0; i < 3 * (kDigits + 1) - 1; ++i) {
    const char c = text[kTag.size() + i];
    uint64_t& field = fields[i / (kDigits + 1)];
    if (i % (kDigits + 1) == kDigits) {
      if (c != ' ') return false;
    } else if (c >= '0' && c <= '9') {
      field = field << 4 | static_cast<uint64_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      field = field << 4 | static_cast<uint64_t>(c - 'a' + 10);
    } else {
      return false;
    }
  }
  // Set only once the whole text has passed: a refused one leaves the caller's record as it was.
  record = RunRecord{static_cast<int64_t>(fields[0]), static_cast<int64_t>(fields[1]), fields[2]};
  return true;
}

}  // namespace lfx
