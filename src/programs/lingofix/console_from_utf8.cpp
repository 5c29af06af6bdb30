#include "programs/lingofix/console_from_utf8.h"

#include <cstdio>

#include "skr/patch_list.h"
#include "system/safe_output.h"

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

int Refuse(const std::string& text) {
  std::fprintf(stderr, "lingofix: %s\n\n%s", text.c_str(), kFromUtf8Usage);
  return 2;
}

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

// The list replaces OUT only when it is written whole, and never when OUT is one of the
// files read.
bool WriteList(Context& context, const std::string& out, const std::string& list, const std::vector<std::string>& inputs) {
  std::string error;
  bool stopped = false;
  if (WriteOutput(context.fs(), &context.control(), out, inputs, {list}, error, &stopped)) return true;
  if (stopped) return false;  // the program's end says so
  std::fprintf(stderr, "%s: the list could not be written: %s\n", out.c_str(), error.c_str());
  return false;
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
  if (games > 1 || (games == 0 && !options.own_table)) return Refuse("--from-utf8 takes --vc or --g3");
  GlyphTable table = GlyphTable::European(is_vc);
  if (options.own_table && !LoadTable(context, options.glyphs_file, table)) return 1;

  const std::string& in = files[0];
  std::string utf8, error;
  if (!context.fs().ReadWholeUpTo(in, kMaxListBytes, utf8, error)) {
    std::fprintf(stderr, "%s: the list cannot be read: %s\n", in.c_str(), error.c_str());
    return 1;
  }
  std::string list;
  const Utf8Result converted = Utf8ListToGlyphs(utf8, table, list);
  if (!converted.ok) {
    std::fprintf(stderr, "%s:%d:%d: error: %s\n", in.c_str(), converted.line, converted.column,
                 converted.message.c_str());
    return 1;
  }
  if (games == 1 && !options.own_table) WarnOfOtherGame(in, list, is_vc, table);
  if (files.size() == 2 && files[1] != "-") {
    std::vector<std::string> inputs{in};
    if (options.own_table) inputs.push_back(options.glyphs_file);
    return WriteList(context, files[1], list, inputs) ? 0 : 1;
  }
  const bool written = std::fwrite(list.data(), 1, list.size(), stdout) == list.size() && std::fflush(stdout) == 0;
  if (!written) std::fprintf(stderr, "lingofix: the list could not be written to standard output\n");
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
