#include "author/list_diff.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "author/diff_by_table.h"
#include "author/gxt_reading.h"
#include "author/table_diff.h"
#include "base/ascii_case.h"
#include "base/hex_code.h"
#include "base/joined.h"
#include "run/gxt_file.h"
#include "skr/line_order.h"

namespace lfx {
namespace {

void Note(std::vector<std::string>& messages, std::initializer_list<std::string_view> parts) {
  messages.push_back(Joined(parts));
}

bool LoadForDiff(FileSystem& fs, const std::string& path, TableStore& store, bool& is_vc, ListDiff& diff,
                 SideWork* side) {
  std::string error;
  if (ReadGxtFile(fs, path, store, is_vc, error, side)) return true;
  diff.errors.push_back(std::move(error));
  return false;
}

}  // namespace

bool GameCodeForm::Append(const TextSpan& text, std::string& line, std::string& problem) const {
  // Looked over first and then written at once: a large diff writes most of a file's texts.
  const uint32_t size = text.size();
  const unsigned char* units = reinterpret_cast<const unsigned char*>(text.bytes());
  const uint32_t width = text.wide() ? 2 : 1;
  uint32_t i = 0;
  for (; i < size; ++i) {
    const unsigned char low = units[width * i];
    if ((width == 2 && units[2 * i + 1] != 0) || low == '\r' || low == '\n' || low == 0) break;
  }
  if (i < size) {
    const char16_t unit = text[i];
    const char* what = unit == u'\r' || unit == u'\n' ? "a line end" : unit == 0 ? "a zero unit" : "a unit beyond one byte";
    problem = Joined({"The text holds ", what, " (", HexCode(unit, 4), ") at unit ", std::to_string(size_t{i} + 1), " of ",
                      std::to_string(size_t{size}), "; a list line cannot carry it."});
    return false;
  }
  const size_t at = line.size();
  line.resize(at + size);
  char* out = &line[at];
  if (text.wide()) {
    for (uint32_t k = 0; k < size; ++k) out[k] = static_cast<char>(units[2 * k]);
  } else {
    for (uint32_t k = 0; k < size; ++k) out[k] = static_cast<char>(units[k]);
  }
  return true;
}

void DiffStores(const TableStore& original, const TableStore& edited, const std::string& name, const std::string& label,
                const ListTextForm& form, ListDiff& diff) {
  if (!NamesAListFile(name, diff)) return;
  // Room for the lines at once, as if every entry differed: a text takes a byte a unit in
  // the games' codes where the file takes two. Pages that no line reaches are never touched,
  // and growing the buffer would hold it twice for a moment.
  size_t room = diff.line_bytes.size();
  for (int t = 0; t < edited.TableCount(); ++t) {
    const TTable& table = edited.Table(t);
    room += table.File.bytes.size() / 2 + static_cast<size_t>(table.Count) * (name.size() + table.Name.size() + 16);
  }
  diff.line_bytes.reserve(room);
  TableFindings findings(original.TableCount(), edited.TableCount());
  const TableDiffFiles files{name, label, form, diff.is_vc};
  for (const std::string& table : TableNamesToDiff(original, edited)) {
    DiffTablesNamed(original, edited, table, files, findings, LineSink{diff.line_bytes, diff.line_starts});
    // Only the texts of a table read again: large files are not held whole meanwhile.
    for (const int t : TablesNamed(original, table)) original.UnloadTable(t);
    for (const int t : TablesNamed(edited, table)) edited.UnloadTable(t);
  }
  findings.AddTo(diff);
}

void DiffGxtFiles(FileSystem& fs, const std::string& original_path, const std::string& edited_path,
                  const std::string& name, const ListTextForm& form, ListDiff& diff, SideWork* side) {
  if (DiffTableByTable(fs, original_path, edited_path, name, form, diff, side)) return;
  TableStore original, edited;
  bool original_vc = false, edited_vc = false;
  // Both are read, so that one look shows what is wrong with either.
  const bool original_read = LoadForDiff(fs, original_path, original, original_vc, diff, side);
  if (!LoadForDiff(fs, edited_path, edited, edited_vc, diff, side) || !original_read) return;
  if (original_vc != edited_vc) {
    Note(diff.errors, {edited_path, " has the layout of ", LayoutName(edited_vc), ", ", original_path, " that of ",
                       LayoutName(original_vc), "; a list changes files of one layout."});
    return;
  }
  if (diff.layout_known && diff.is_vc != edited_vc) {
    Note(diff.errors, {edited_path, " has the layout of ", LayoutName(edited_vc), ", the files before it that of ",
                       LayoutName(diff.is_vc), "; one list is for one game."});
    return;
  }
  diff.layout_known = true;
  diff.is_vc = edited_vc;
  ++diff.files;
  DiffStores(original, edited, name, edited_path, form, diff);
}

void DiffGameFolder(FileSystem& fs, std::string game_path, const std::vector<std::string>& names,
                    const ListTextForm& form, ListDiff& diff, SideWork* side) {
  if (game_path.empty() || game_path.back() != '\\') game_path += '\\';
  fs.SetGameFolder(game_path);
  const bool swept = names.empty();
  for (std::string stem : swept ? fs.FileNames(game_path + "text") : names) {
    const size_t end = stem.size() > 4 ? stem.size() - 4 : 0;
    if (end > 0 && EndsWithIgnoringCase(stem, ".gxt")) {
      stem.resize(end);
    } else if (swept) {
      continue;
    }
    const std::string path = GxtPath(game_path, stem);
    const std::string kept = OriginalPath(game_path, stem);
    if (!fs.IsFile(path)) {
      Note(diff.errors, {"There is no ", path, "."});
    } else if (!fs.IsFile(kept)) {
      Note(swept ? diff.warnings : diff.errors, {"No original is kept for ", path, " (", kept, ")."});
    } else {
      DiffGxtFiles(fs, kept, path, AsciiLowerCase(stem), form, diff, side);
    }
  }
  if (diff.files == 0 && diff.errors.empty()) {
    Note(diff.errors, {"No GXT file in ", game_path, "text has a kept original; nothing to compare."});
  }
}

void PutListText(const ListDiff& diff, ByteSink& sink) {
  const std::string_view head = diff.is_vc ? "950\r\nVC\r\n" : "950\r\nG3\r\n";
  std::vector<std::string_view> views(diff.LineCount());
  for (size_t i = 0; i < views.size(); ++i) views[i] = diff.Line(i);
  // Lines go out in pieces of about this size.
  constexpr size_t kPiece = size_t{1} << 20;
  std::string piece(head);
  auto put = [&](std::string_view line) {
    piece.append(line).append("\r\n");
    if (piece.size() >= kPiece) {
      sink.Put(piece.data(), piece.size());
      piece.clear();
    }
  };
  // Tables compared in name order give their lines in a run's order already unless keys of
  // different lengths share a beginning (K1 and K10): such lines go out as found, without
  // the order's memory, which is the most a large diff needs at once.
  if (std::is_sorted(views.begin(), views.end())) {
    for (std::string_view line : views) put(line);
  } else {
    for (uint32_t i : OrdinalOrder(views.data(), views.size())) put(views[i]);
  }
  sink.Put(piece.data(), piece.size());
}

std::string ListText(const ListDiff& diff) {
  struct Whole : ByteSink {
    void Put(const char* data, size_t size) override { text.append(data, size); }
    std::string text;
  } whole;
  PutListText(diff, whole);
  return whole.text;
}

std::string ListFileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return AsciiLowerCase(name);
}

}  // namespace lfx
