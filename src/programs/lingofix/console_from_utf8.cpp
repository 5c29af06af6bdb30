#include "programs/lingofix/console_from_utf8.h"

#include <cstdio>

#include "programs/lingofix/console_arguments.h"
#include "system/safe_output.h"
#include "skr/patch_list.h"

namespace lfx {

const char kFromUtf8Usage[] =
    "usage: lingofix --from-utf8 --vc|--g3 IN.txt [OUT.skr] [--glyphs=FILE]\n"
    "\n"
    "Writes a list written in UTF-8 (every line, line ends kept) as an SKR list in the\n"
    "game's glyph codes, to standard output without OUT (or with -); OUT is replaced whole,\n"
    "and never when it is IN, the table or no regular file. --glyphs=FILE: the table of a\n"
    "release with a font of its own, CODE<TAB>CHARACTER<TAB>NAME a line. A byte that is\n"
    "not UTF-8 or a character without a glyph is an error at IN:LINE:COLUMN; nothing is\n"
    "written then.\n";

namespace {

int Refuse(const std::string& text) { return ReportUsageError(text, "lingofix --from-utf8"); }

bool LoadTable(Context& context, const std::string& path, GlyphTable& table) {
  std::string bytes, error;
  if (!context.fs().ReadWholeUpTo(path, kMaxGlyphTableBytes, bytes, error)) {
    std::fprintf(stderr, "%s: the glyph table cannot be read: %s\n", path.c_str(), error.c_str());
    return false;
  }
  const Status parsed = GlyphTable::Parse(bytes, path, table);
  if (!parsed.ok()) std::fprintf(stderr, "%s\n", parsed.message().c_str());
  return parsed.ok();
}

// The list's type line against the font it was converted with: a list for the other game
// gets that game's glyphs wrong where the fonts differ.
void WarnOfOtherGame(const std::string& in, const std::string& list, bool is_vc, const GlyphTable& table) {
  PatchList lines;
  lines.SetText(list);
  if (lines.Count() < 2) return;
  const std::string_view type = lines.Line(1);
  if ((type == "VC" && !is_vc) || (type == "G3" && is_vc)) {
    std::fprintf(stderr, "%s:2: warning: the type line is %s; the list was converted with %s\n", in.c_str(),
                 std::string(type).c_str(), table.name().c_str());
  }
}

void ShowFailure(const std::string& in, const Utf8Result& converted) {
  std::fprintf(stderr, "%s:%d:%d: error: %s\n", in.c_str(), converted.line, converted.column, converted.message.c_str());
}

// The head of the list converted: its version and type lines, with their line ends.
std::string ConvertedHead(std::string_view utf8, const GlyphTable& table) {
  size_t end = 0;
  for (int ends = 0; end < utf8.size() && ends < 2; ++end) {
    if (utf8[end] == '\n' || (utf8[end] == '\r' && (end + 1 == utf8.size() || utf8[end + 1] != '\n'))) ++ends;
  }
  std::string head;
  Utf8ListToGlyphs(utf8.substr(0, end), table, head);
  return head;
}

// Standard output, written as the pieces come.
class StandardOutput : public ByteSink {
 public:
  void Put(const char* data, size_t size) override { failed_ = failed_ || std::fwrite(data, 1, size, stdout) != size; }
  bool Flushed() { return !failed_ && std::fflush(stdout) == 0; }

 private:
  bool failed_ = false;
};

// Converts and writes the list to OUT, which it replaces only when it is converted and
// written whole, and never when OUT is one of `inputs` or no regular file; 0, or 1 after
// saying why not.
int WriteList(Context& context, const std::string& in, const SharedBytes& utf8, const GlyphTable& table,
              const std::string& out, bool warn, bool is_vc, const std::vector<std::string>& inputs) {
  std::string error;
  SafeOutput file(context.fs(), &context.control());
  if (file.Open(out, inputs, error)) {
    // A list that does not convert leaves no temporary behind: the output discards it.
    const Utf8Result converted = PutUtf8ListAsGlyphs(utf8, table, &file.file());
    if (!converted.ok) {
      ShowFailure(in, converted);
      return 1;
    }
    if (file.Finish(error)) {
      if (warn) WarnOfOtherGame(in, ConvertedHead(*utf8, table), is_vc, table);
      return 0;
    }
    if (file.stopped()) return 1;  // the program's end says so
  }
  std::fprintf(stderr, "%s: the list could not be written: %s\n", out.c_str(), error.c_str());
  return 1;
}

}  // namespace

bool IsFromUtf8(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--from-utf8") return true;
  }
  return false;
}

int FromUtf8FromCommandLine(Context& context, const std::vector<std::string>& arguments) {
  GlyphOptions options;
  int games = 0;
  bool is_vc = false;
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(kFromUtf8Usage, stdout);
      return 0;
    }
    if (argument == "--from-utf8" || TakeGlyphOption(argument, options)) continue;
    if (argument == "--vc" || argument == "--g3") {
      is_vc = argument == "--vc";
      ++games;
    } else if (argument.compare(0, 2, "--") == 0) {
      return Refuse("unknown option " + argument);
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty() || files.size() > 2) return Refuse("--from-utf8 takes a list and, if you like, the list to write");
  if (games > 1 || (games == 0 && !options.own_table)) return Refuse("--from-utf8 needs --vc or --g3: the game whose glyph codes the list gets");
  GlyphTable table = GlyphTable::European(is_vc);
  if (options.own_table && !LoadTable(context, options.glyphs_file, table)) return 1;

  const std::string& in = files[0];
  std::string error;
  // Mapped where it is large: the list is read once, in place, and converted piece by piece.
  SharedBytes utf8;
  if (!context.fs().ReadSharedUpTo(in, kMaxListBytes, utf8, error)) {
    std::fprintf(stderr, "%s: the list cannot be read: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  const bool warn = games == 1 && !options.own_table;
  if (files.size() == 2 && files[1] != "-") {
    std::vector<std::string> inputs{in};
    if (options.own_table) inputs.push_back(options.glyphs_file);
    return WriteList(context, in, utf8, table, files[1], warn, is_vc, inputs);
  }
  // Nothing reaches standard output unless all of it converts.
  const Utf8Result converted = PutUtf8ListAsGlyphs(utf8, table, nullptr);
  if (!converted.ok) {
    ShowFailure(in, converted);
    return 1;
  }
  if (warn) WarnOfOtherGame(in, ConvertedHead(*utf8, table), is_vc, table);
  StandardOutput out;
  PutUtf8ListAsGlyphs(utf8, table, &out);
  const bool written = out.Flushed();
  if (!written) std::fprintf(stderr, "lingofix: error: the list could not be written to standard output\n");
  return written ? 0 : 1;
}

bool TakeTextOptions(Context& context, std::vector<std::string>& arguments, std::unique_ptr<GlyphPrinter>& printer) {
  GlyphOptions options;
  size_t kept = 0;
  for (std::string& argument : arguments) {
    if (!TakeGlyphOption(argument, options)) arguments[kept++].swap(argument);
  }
  arguments.resize(kept);
  if (!options.utf8) return true;
  if (!options.own_table) {
    printer.reset(new GlyphPrinter());
    return true;
  }
  GlyphTable table;
  if (!LoadTable(context, options.glyphs_file, table)) return false;
  printer.reset(new GlyphPrinter(std::move(table)));
  return true;
}

}  // namespace lfx
