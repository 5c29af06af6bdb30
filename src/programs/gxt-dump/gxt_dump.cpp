// gxt-dump FILE: one line per entry, TABLE<TAB>KEY<TAB>TEXT, each table's in the order its
// texts stand in the file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gxt/dump_text.h"
#include "gxt/entry_sort.h"
#include "gxt/gxt_format.h"
#include "platform/posix/posix_side_work.h"
#include "platform/posix/glyph_options.h"
#include "platform/posix/read_file.h"
#include "platform/posix/read_shared.h"
#include "platform/posix/tool_questions.h"

namespace {

const char kUsage[] =
    "usage: gxt-dump [--utf8] [--glyphs=FILE] FILE\n"
    "       gxt-dump --help | --version\n"
    "\n"
    "Prints every entry of a GXT file (gta 3 or gta vice city) as one line,\n"
    "TABLE<TAB>KEY<TAB>TEXT, each table's in the order its texts stand in the file.\n"
    "Units outside 0x20-0x7E and the backslash print as \\uXXXX; gxt-make reads the\n"
    "lines back. FILE - reads standard input. Exit 0, or 1 with the reason on standard\n"
    "error for a file that does not load.\n"
    "  --utf8          texts in UTF-8 through the glyph table of the file's game\n"
    "  --glyphs=FILE   the same through the table in FILE (CODE<TAB>CHARACTER[<TAB>NAME] lines)\n";

std::string Printable(const std::string& message) {
  std::string out;
  for (char c : message) out += c == '\r' ? '\n' : c;
  return out;
}

// One table's lines of the dump, made beside the other tables' lines.
class TableLines : public lfx::SideTask {
 public:
  void Run() override {
    out.clear();
    if (t >= store->TableCount()) return;
    const lfx::TTable& table = store->Table(t);
    // The rows in the order their texts stand in the file: the games' makers wrote a table's
    // texts in the story's order, and gxt-make lays them out in the lines' order again.
    order.resize(static_cast<size_t>(table.Count));
    for (int j = 1; j <= table.Count; ++j) {
      order[static_cast<size_t>(j - 1)] =
          lfx::OrderedEntry{reinterpret_cast<uintptr_t>(table.Entries[j].Value().bytes()), 0, j};
    }
    lfx::SortByOrder(order);
    for (const lfx::OrderedEntry& row : order) {
      const int j = row.entry;
      out += table.Name;
      out += '\t';
      out += table.Entries[j].Key();
      out += '\t';
      if (printer) {
        const lfx::TextSpan& value = table.Entries[j].Value();
        out += printer->Print(value, is_vc);
        if (european && other_font.empty()) NoteOtherFont(table, j);
      } else {
        lfx::AppendDumpText(out, table.Entries[j].Value());
      }
      out += '\n';
    }
    store->UnloadTable(t);
  }
  const lfx::TableStore* store = nullptr;
  const lfx::GlyphPrinter* printer = nullptr;
  bool european = false;  // the printer has the games' European tables
  bool is_vc = false;
  int t = 0;
  std::string out;
  // The first code of the table's texts beyond ASCII that the European font does not draw,
  // and where: the file is of a release with a font of its own, or holds a mistake.
  std::string other_font;

 private:
  void NoteOtherFont(const lfx::TTable& table, int j) {
    const lfx::TextSpan& value = table.Entries[j].Value();
    const lfx::GlyphTable& font = printer->For(is_vc);
    for (uint32_t i = 0; i < value.size(); ++i) {
      if (value[i] >= 0x80 && !font.Draws(value[i])) {
        other_font = lfx::CodeName(value[i]) + " first, in table " + table.Name + ", key " +
                     std::string(table.Entries[j].Key());
        return;
      }
    }
  }

  std::vector<lfx::OrderedEntry> order;
};

}  // namespace

int main(int argc, char** argv) {
  if (lfx::AnsweredToolQuestion(argc, argv, "gxt-dump", kUsage)) return 0;
  lfx::ToolGlyphs glyphs;
  if (!glyphs.Take(argc, argv)) return 1;
  if (argc != 2 || (argv[1][0] == '-' && !lfx::IsStandardStream(argv[1]))) {
    std::fprintf(stderr, "usage: gxt-dump [--utf8] [--glyphs=FILE] FILE\nTry 'gxt-dump --help'.\n");
    return 2;
  }
  const std::string name = lfx::StreamName(argv[1], "standard input");
  lfx::SharedBytes bytes;
  std::string error;
  if (!lfx::ReadSharedFile(argv[1], lfx::kMaxFileBytes, bytes, error)) {
    std::fprintf(stderr, "%s: could not read the file: %s\n", name.c_str(), error.c_str());
    return 1;
  }
  lfx::TableStore store;
  // A large file's tables are read on several threads.
  lfx::PosixSideWork side;
  lfx::GxtReadResult result = lfx::ReadGxt(bytes, store, &side);
  if (result.error != lfx::GxtError::kNone) {
    std::string text = lfx::GxtErrorText(result, name);
    if (text.empty()) text = name + ": a table without entries";
    std::fprintf(stderr, "%s\n", Printable(text).c_str());
    return 1;
  }
  // The tables' lines are made a few tables at a time on the helpers and go out in order;
  // each table's bytes of a mapped file are given back once printed: the dump of a large file
  // never holds the file or its lines whole. While one batch's lines are written, the helpers
  // make the next: a pipe takes the lines no faster than its reader copies them out, and the
  // helpers would wait for every write.
  const int helpers = lfx::HelpersOf(&side);
  const size_t batch_size = helpers > 0 ? static_cast<size_t>(helpers) : 1;
  std::vector<TableLines> batches[2] = {std::vector<TableLines>(batch_size), std::vector<TableLines>(batch_size)};
  for (std::vector<TableLines>& batch : batches) {
    for (TableLines& lines : batch) {
      lines.store = &store;
      lines.printer = glyphs.printer();
      lines.european = glyphs.european();
      lines.is_vc = result.is_vc;
    }
  }
  // A batch for the tables from `first`, on the helpers where there are any.
  const auto start = [&](std::vector<TableLines>& batch, int first) {
    for (size_t k = 0; k < batch.size(); ++k) batch[k].t = first + static_cast<int>(k);
    if (helpers == 0) {
      for (TableLines& lines : batch) lines.Run();
    } else {
      for (TableLines& lines : batch) side.Start(lines);
    }
  };
  std::string other_font;
  const int step = static_cast<int>(batch_size);
  int current = 0;
  if (store.TableCount() > 0) start(batches[current], 0);
  for (int first = 0; first < store.TableCount(); first += step) {
    std::vector<TableLines>& batch = batches[current];
    if (helpers > 0) {
      for (TableLines& lines : batch) side.Wait(lines);
    }
    if (first + step < store.TableCount()) start(batches[1 - current], first + step);
    for (TableLines& lines : batch) {
      std::fwrite(lines.out.data(), 1, lines.out.size(), stdout);
      lines.out.clear();
      if (other_font.empty()) other_font = lines.other_font;
    }
    current = 1 - current;
  }
  // Once for the file: a file of another font printed through the European letters looks
  // like text and is none.
  if (!other_font.empty()) {
    std::fprintf(stderr,
                 "%s: the texts use codes that %s does not draw (%s): the file may be of a release with a font "
                 "of its own, which --glyphs=FILE prints through its table\n",
                 name.c_str(), glyphs.printer()->For(result.is_vc).name().c_str(), other_font.c_str());
  }
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "gxt-dump: could not write standard output\n");
    return 1;
  }
  return 0;
}
