// --utf8 and --glyphs=FILE for the tools, taken out of the arguments before a tool reads its
// own.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/posix/posix_file_system.h"
#include "text/glyph_text.h"
#include "platform/posix/read_file.h"

namespace lfx {

class ToolGlyphs {
 public:
  // Removes the two options from argv. False, after the message, when the table file does
  // not load.
  bool Take(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
      if (!TakeGlyphOption(argv[i], options_)) argv[kept++] = argv[i];
    }
    argc = kept;
    if (!options_.utf8) return true;
    if (!options_.own_table) {
      printer_.reset(new GlyphPrinter());
      return true;
    }
    std::string bytes, error;
    GlyphTable table;
    // As the console program reads it: a file of a table's size, never a pipe or a device.
    if (!PosixFileSystem::ReadWholeAt(options_.glyphs_file, kMaxGlyphTableBytes, bytes, error)) {
      std::fprintf(stderr, "%s: could not read the file: %s\n", options_.glyphs_file.c_str(), error.c_str());
      return false;
    }
    const Status parsed = GlyphTable::Parse(bytes, options_.glyphs_file, table);
    if (!parsed.ok()) {
      std::fprintf(stderr, "%s\n", parsed.message().c_str());
      return false;
    }
    printer_.reset(new GlyphPrinter(std::move(table)));
    return true;
  }

  // A UTF-8 editor may put a byte order mark in front of the lines; it is none of the text.
  void DropByteOrderMark(std::string_view& input) const {
    if (printer_ && input.compare(0, 3, "\xEF\xBB\xBF") == 0) input.remove_prefix(3);
  }

  // The table file that --glyphs= names, "" without one.
  std::string table_file() const { return options_.own_table ? options_.glyphs_file : std::string(); }
  // Null without --utf8.
  const GlyphPrinter* printer() const { return printer_.get(); }
  // --utf8 through the games' European tables, not a table of the user's.
  bool european() const { return printer_ && !options_.own_table; }
  const GlyphTable* For(bool is_vc) const { return printer_ ? &printer_->For(is_vc) : nullptr; }

 private:
  GlyphOptions options_;
  std::unique_ptr<GlyphPrinter> printer_;
};

}  // namespace lfx
