#include "author/list_errors.h"

#include "skr/line_order.h"
#include "run/list_check.h"
#include "app/command_line.h"
#include "skr/version_line.h"

namespace lfx {

bool IsOptionLine(std::string_view line) {
  for (const char* key : {"ASK=", "QUIET=", "PATH="}) {
    if (line.compare(0, std::char_traits<char>::length(key), key) == 0) return true;
  }
  return false;
}

HeaderOptions ReadHeaderOptions(const LineViews& lines) {
  HeaderOptions options;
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
  if (lines.size() < 2) {
    error(1, "a list begins with a version line and a type line");
    return errors;
  }
  const bool accepted = IsAcceptedVersionLine(std::string(lines[0]));
  if (!accepted) {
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

std::string FirstListError(const PatchList& list, const std::string& list_name, int& errors) {
  class First : public ListVisitor {
   public:
    // The first in the list's line order, as the checker prints them.
    void Error(int line, const std::string& text) override {
      if (number == 0 || line < number) {
        number = line;
        first = text;
      }
    }
    int number = 0;
    std::string first;
  } visitor;
  errors = WalkList(list, visitor);
  return errors ? ListProblemLine(list_name, visitor.number, "error", visitor.first) : std::string();
}

}  // namespace lfx
