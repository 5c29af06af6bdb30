// gxt-make --vc|--g3 INPUT OUTPUT: writes a GXT file from lines as gxt-dump prints them,
// TABLE<TAB>KEY<TAB>TEXT with \uXXXX for units outside printable ASCII.
#include <cstdio>
#include <cstring>
#include <string>

#include "gxt/gxt_format.h"
#include "tools/glyph_options.h"
#include "tools/read_file.h"

int main(int argc, char** argv) {
  lfx::ToolGlyphs glyphs;
  if (!glyphs.Take(argc, argv)) return 1;
  if (argc != 4 || (std::strcmp(argv[1], "--vc") != 0 && std::strcmp(argv[1], "--g3") != 0)) {
    std::fprintf(stderr, "usage: gxt-make --vc|--g3 INPUT OUTPUT\n");
    return 2;
  }
  const bool vc = std::strcmp(argv[1], "--vc") == 0;
  std::string input;
  if (!lfx::ReadFileBytes(argv[2], input)) {
    std::fprintf(stderr, "%s: could not read the file\n", argv[2]);
    return 1;
  }
  glyphs.DropByteOrderMark(input);
  lfx::TableStore store;
  size_t start = 0;
  int line_number = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    lfx::Text text;
    if (tab2 == std::string::npos) {
      std::fprintf(stderr, "%s:%d: expected TABLE<TAB>KEY<TAB>TEXT\n", argv[2], line_number);
      return 1;
    }
    const lfx::Utf8Result read =
        lfx::ReadDumpedText(std::string_view(line).substr(tab2 + 1), glyphs.For(vc), static_cast<int>(tab2) + 2, text);
    if (!read.ok) {
      std::fprintf(stderr, "%s:%d: column %d: %s\n", argv[2], line_number, read.column,
                   read.message.c_str());
      return 1;
    }
    std::string table = line.substr(0, tab1);
    int t = store.FindTable(table);
    if (t < 0) t = store.AddTable(table);
    if (t < 0 || !store.AppendEntry(t, line.substr(tab1 + 1, tab2 - tab1 - 1), text)) {
      std::fprintf(stderr, "%s:%d: more tables or entries than a GXT file holds\n", argv[2], line_number);
      return 1;
    }
  }
  std::string bytes;
  std::string error;
  if (!lfx::WriteGxt(store, vc, bytes, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  FILE* out = std::fopen(argv[3], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "%s: could not write the file\n", argv[3]);
    return 1;
  }
  return 0;
}
