// Hand-made GXT bytes for tests, written independently of the project's writer.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lfx {
namespace testing_bytes {

inline std::string I32(int64_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

inline std::string Name8(const std::string& name) {
  std::string out = name.substr(0, 8);
  out.resize(8, '\0');
  return out;
}

// 8-bit text as units with high byte 0, plus the terminator.
inline std::string Units(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out + std::string(2, '\0');
}

struct Entry {
  std::string key;
  std::string text;  // 8-bit characters
};

// A key block in entry order with correct offsets and the full data length.
inline std::string KeyBlock(const std::vector<Entry>& entries) {
  std::string rows;
  std::string data;
  for (const Entry& e : entries) {
    rows += I32(static_cast<int64_t>(data.size())) + Name8(e.key);
    data += Units(e.text);
  }
  return "TKEY" + I32(static_cast<int64_t>(rows.size())) + rows + "TDAT" +
         I32(static_cast<int64_t>(data.size())) + data;
}

// A vice city file: the first table bare when named MAIN, blocks back to back.
inline std::string MultiFile(const std::vector<std::pair<std::string, std::vector<Entry>>>& tables) {
  std::string directory;
  std::string blocks;
  int64_t base = 8 + 12 * static_cast<int64_t>(tables.size());
  for (const auto& table : tables) {
    directory += Name8(table.first) + I32(base + static_cast<int64_t>(blocks.size()));
    if (table.first != "MAIN") blocks += Name8(table.first);
    blocks += KeyBlock(table.second);
  }
  return "TABL" + I32(static_cast<int64_t>(directory.size())) + directory + blocks;
}

}  // namespace testing_bytes
}  // namespace lfx
