// gxt-dump FILE: one line per entry, TABLE<TAB>KEY<TAB>TEXT, in the order the reader gives.
#include <cstdio>
#include <string>

#include "gxt/dump_text.h"
#include "gxt/gxt_format.h"
#include "tools/glyph_options.h"
#include "tools/read_file.h"

namespace {

// Turns each CR into LF, since a bare CR would send a terminal back to the start of the same line
// and overprint it.
std::string Printable(const std::string& message) {
  std::string out;
  for (char c : message) out += c == '\r' ? '\n' : c;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  lfx::ToolGlyphs glyphs;
  // Comes before the test of argc, which counts only the program's name and FILE.
  if (!glyphs.Take(argc, argv)) return 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: gxt-dump FILE\n");
    return 2;
  }
  std::string bytes;
  if (!lfx::ReadFileBytes(argv[1], bytes)) {
    std::fprintf(stderr, "%s: could not read the file\n", argv[1]);
    return 1;
  }
  lfx::TableStore store;
  lfx::GxtReadResult result = lfx::ReadGxt(bytes, store);
  if (result.error != lfx::GxtError::kNone) {
    std::string text = lfx::GxtErrorText(result, argv[1]);
    // Some errors may have no text of their own; this keeps the failure from printing an empty
    // line.
    if (text.empty()) text = std::string(argv[1]) + ": a table without entries";
    std::fprintf(stderr, "%s\n", Printable(text).c_str());
    return 1;
  }
  std::string out;
  for (int t = 0; t < store.TableCount(); ++t) {
    const lfx::TTable& table = store.Table(t);
    // Entries count from 1, so the last one is at Count itself.
    for (int j = 1; j <= table.Count; ++j) {
      out += table.Name;
      out += '\t';
      out += table.Entries[j].Key;
      out += '\t';
      out += lfx::PrintText(glyphs.printer(), table.Entries[j].Value, result.is_vc);
      out += '\n';
    }
    // Written table by table, so memory holds the lines of one table at a time. The length is
    // passed, so a zero byte would not end the output.
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
  return 0;
}
