// gxt-make --vc|--g3 INPUT OUTPUT: writes a GXT file from lines as gxt-dump prints them,
// TABLE<TAB>KEY<TAB>TEXT with \uXXXX for units outside printable ASCII.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "gxt/gxt_format.h"
#include "tools/glyph_options.h"
#include "tools/read_file.h"

namespace {

const char kUsage[] =
    "usage: gxt-make [--utf8] [--glyphs=FILE] --vc|--g3 INPUT OUTPUT\n"
    "\n"
    "Writes a GXT file in gta vice city's layout (--vc) or gta 3's (--g3) from lines as\n"
    "gxt-dump prints them: TABLE<TAB>KEY<TAB>TEXT, a backslash only in \\uXXXX (four\n"
    "hexadecimal digits; \\u005C for the backslash itself). Empty lines are skipped; a key\n"
    "given twice in one table is refused. INPUT - reads standard input, OUTPUT - writes\n"
    "standard output. Exit 0, 1 with the line and the problem on standard error.\n"
    "  --utf8          reads texts in UTF-8 through the game's glyph table\n"
    "  --glyphs=FILE   the same through the table in FILE (CODE<TAB>CHARACTER[<TAB>NAME] lines)\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the glyph options are taken, and only when it is the sole argument; it goes to
  // standard output with exit 0, while wrong usage goes to standard error with exit 2.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  lfx::ToolGlyphs glyphs;
  if (!glyphs.Take(argc, argv)) return 1;
  // What remains to count here is the program's name, the game, INPUT and OUTPUT.
  if (argc != 4 || (std::strcmp(argv[1], "--vc") != 0 && std::strcmp(argv[1], "--g3") != 0)) {
    std::fprintf(stderr, "usage: gxt-make [--utf8] [--glyphs=FILE] --vc|--g3 INPUT OUTPUT\nTry 'gxt-make --help'.\n");
    return 2;
  }
  const bool vc = std::strcmp(argv[1], "--vc") == 0;
  const std::string input_name = lfx::StreamName(argv[2], "standard input");
  // Points into input_name, which therefore has to stay unchanged until main ends.
  const char* const input_label = input_name.c_str();
  std::string input;
  if (!lfx::ReadFileBytes(argv[2], input)) {
    std::fprintf(stderr, "%s: could not read the file\n", input_label);
    return 1;
  }
  // Done before the lines are split: a mark left in front would become part of the first table's
  // name.
  glyphs.DropByteOrderMark(input);
  lfx::TableStore store;
  // The line each key was first seen on, by table number and key, so the same key may stand in two
  // tables.
  std::map<std::pair<int, std::string>, int> line_of_key;
  size_t start = 0;
  int line_number = 0;
  while (start < input.size()) {
    size_t end = input.find('\n', start);
    // The last line needs no line end; `start` then lands past the input and ends the loop.
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t tab1 = line.find('\t');
    // Without a first tab the second is npos as well, so one test covers both. Tabs after the
    // second belong to the text.
    size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) {
      std::fprintf(stderr, "%s:%d: expected TABLE<TAB>KEY<TAB>TEXT\n", input_label, line_number);
      return 1;
    }
    lfx::Text text;
    // The column of the text's first character, from 1: in MAIN<TAB>KEY<TAB>text the second tab
    // has index 8 and the text begins in column 10.
    const lfx::Utf8Result read =
        lfx::ReadDumpedText(std::string_view(line).substr(tab2 + 1), glyphs.For(vc), static_cast<int>(tab2) + 2, text);
    if (!read.ok) {
      std::fprintf(stderr, "%s:%d: column %d: %s\n", input_label, line_number, read.column, read.message.c_str());
      return 1;
    }
    const std::string table = line.substr(0, tab1);
    const std::string key = line.substr(tab1 + 1, tab2 - tab1 - 1);
    int t = store.FindTable(table);
    // Tables are added in the order their names first appear, and their lines need not stand
    // together. A number still below zero afterwards is reported further down.
    if (t < 0) t = store.AddTable(table);
    if (t >= 0) {
      // The games find one of two rows of a key, and which one depends on the sort.
      const auto first = line_of_key.emplace(std::make_pair(t, key), line_number).first;
      if (first->second != line_number) {
        std::fprintf(stderr, "%s:%d: key %s of table %s is given twice, first on line %d\n", input_label,
                     line_number, key.c_str(), table.c_str(), first->second);
        return 1;
      }
    }
    // The test of `t` comes first, so that AppendEntry is not called with a table that could not
    // be added.
    if (t < 0 || !store.AppendEntry(t, key, text)) {
      std::fprintf(stderr, "%s:%d: more tables or entries than a GXT file holds\n", input_label, line_number);
      return 1;
    }
  }
  std::string bytes;
  std::string error;
  // The whole file is built in memory first, so a problem in the input ends the program before
  // OUTPUT is touched.
  if (!lfx::WriteGxt(store, vc, bytes, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!lfx::WriteFileBytes(argv[3], bytes)) {
    std::fprintf(stderr, "%s: could not write the file\n", lfx::StreamName(argv[3], "standard output").c_str());
    return 1;
  }
  return 0;
}
