/*
 * Reads a list without the game's files and reports each error through a visitor as it is met.
 * WalkList checks the two header lines and the options, then takes the entry lines in sorted
 * order, carrying file, table and key from one line to the next. FirstListErrors runs that walk
 * with a visitor of its own, which puts the earliest errors back into the order of the list as
 * written.
 */
#include "author/list_errors.h"

#include "skr/line_order.h"
#include "run/list_check.h"
#include "app/command_line.h"
#include "skr/version_line.h"

namespace lfx {

HeaderOptions ReadHeaderOptions(const LineViews& lines) {
  HeaderOptions options;
  // A line that is no option leaves first_entry where it is, so the remaining passes test the same
  // line again and change nothing. Of two lines with the same option, the later one counts.
  for (int pass = 0; pass < 3 && options.first_entry < lines.size(); ++pass) {
    std::string_view line = lines[options.first_entry];
    if (!IsOptionLine(line)) continue;
    if (line.compare(0, 4, "ASK=") == 0) options.ask = line.substr(4) == "1";
    if (line.compare(0, 6, "QUIET=") == 0) options.quiet = line.substr(6) == "1";
    if (line.compare(0, 5, "PATH=") == 0) options.path_at = options.first_entry;
    ++options.first_entry;
  }
  return options;
}

int WalkList(const PatchList& list, ListVisitor& visitor) {
  int errors = 0;
  auto error = [&](int line, const std::string& text) {
    ++errors;
    visitor.Error(line, text);
  };
  const LineViews lines = list.Views();
  // The code below indexes lines[0] and lines[1], so a shorter list ends here, before Header is
  // called.
  if (lines.size() < 2) {
    error(1, "a list begins with a version line and a type line");
    return errors;
  }
  const bool accepted = IsAcceptedVersionLine(std::string(lines[0]));
  if (!accepted) {
    // The walk goes on after a refused version line, so that the entries' errors are counted too.
    error(1, VersionLineProblem(std::string(lines[0])));
  }
  const bool is_vc = lines[1] == "VC";
  visitor.Header(accepted, is_vc);

  const HeaderOptions options = ReadHeaderOptions(lines);
  const size_t first_entry = options.first_entry;
  const bool ask = options.ask, quiet_run = options.quiet;
  if (ask && quiet_run) error(3, "ASK=1 and QUIET=1 together: a quiet patcher cannot ask (\"Invalid checksum!\")");
  if (first_entry >= lines.size()) error(static_cast<int>(lines.size()), "the list holds no entries");

  // In the run's order; lines alike keep the order they are written in.
  const size_t count = first_entry < lines.size() ? lines.size() - first_entry : 0;
  const std::vector<uint32_t> order = OrdinalOrder(lines.begin() + first_entry, count);
  CarriedFields fields;
  bool plain = false;
  for (uint32_t position : order) {
    const int number = static_cast<int>(first_entry + position) + 1;
    const std::string_view text = lines[first_entry + position];
    visitor.Line(number, text);
    EntryLine entry = SplitEntryLine(text);
    // Must be worked out before Take, which puts the line's own fields over the carried ones.
    const bool new_file = entry.has_file && (!fields.file_named() || entry.file != fields.file);
    if (!fields.Take(entry)) {
      visitor.Skipped(number);
      continue;
    }
    if (new_file) plain = IsPlainFileName(fields.file);
    const std::string problem = EntryLineProblem(fields, is_vc, plain);
    if (!problem.empty()) {
      error(number, problem);
      continue;
    }
    visitor.Entry(number, fields, entry.text);
  }
  return errors;
}

std::string ListProblemLine(const std::string& list_name, int line, const char* kind, const std::string& text) {
  std::string out = list_name;
  out += ':';
  out += std::to_string(line);
  out += ": ";
  out += kind;
  out += ": ";
  out += text;
  return out;
}

std::string FirstListErrors(const PatchList& list, const std::string& list_name, size_t most, const char* between,
                            int& errors) {
  // The walk meets the lines in the order a run applies them; the checker prints them in the
  // list's. Only the first few are kept, in order, however many there are; fixed rows, as
  // the Windows program has little room for the library's containers.
  constexpr size_t kMost = 16;
  struct Earliest : ListVisitor {
    void Error(int line, const std::string& text) override {
      size_t at = kept;
      while (at > 0 && lines[at - 1] > line) --at;
      if (at >= most) return;
      if (kept < most) ++kept;
      for (size_t i = kept - 1; i > at; --i) {
        lines[i] = lines[i - 1];
        // Swapping hands the strings on without copying; the one left at `at` is overwritten
        // below.
        texts[i].swap(texts[i - 1]);
      }
      lines[at] = line;
      texts[at] = text;
    }
    size_t most = 0, kept = 0;
    int lines[kMost] = {};
    std::string texts[kMost];
  } earliest;
  // A local struct cannot use the function's own parameter, so it gets a copy, held to the size of
  // its arrays.
  earliest.most = most < kMost ? most : kMost;
  errors = WalkList(list, earliest);
  std::string shown;
  for (size_t i = 0; i < earliest.kept; ++i) {
    shown += (i ? between : "") + ListProblemLine(list_name, earliest.lines[i], "error", earliest.texts[i]);
  }
  return shown;
}

std::string FirstListError(const PatchList& list, const std::string& list_name, int& errors) {
  return FirstListErrors(list, list_name, 1, "", errors);
}

}  // namespace lfx
