// The errors that make every run of a list refuse it, found without the game's files: the
// list checker reports them among its warnings, and the standalone builder refuses such a
// list before it writes a patcher that could only fail on the players' machines.
#pragma once
#include <string>
#include <string_view>

#include "skr/entry_line.h"
#include "run/list_warnings.h"
#include "skr/patch_list.h"

namespace lfx {

// Walks the list as a run reads it: the header, the option lines behind it, then the entry
// lines in the order the run applies them. Line numbers count the lines as written, from 1.
class ListVisitor {
 public:
  virtual ~ListVisitor() = default;
  virtual void Error(int line, const std::string& text) = 0;
  // The version line has been checked; `accepted` when a patcher takes it.
  virtual void Header(bool accepted, bool is_vc) { (void)accepted, (void)is_vc; }
  // An entry line, before anything is said about it.
  virtual void Line(int line, std::string_view text) { (void)line, (void)text; }
  // It sorts in front of the first line that names a GXT file.
  virtual void Skipped(int line) { (void)line; }
  // It passed the checks; `text` is what it gives the key.
  virtual void Entry(int line, const CarriedFields& fields, std::string_view text) { (void)line, (void)fields, (void)text; }
};

// The option lines directly behind the header, as a run takes them.
struct HeaderOptions {
  size_t first_entry = 2;  // the index of the first entry line
  bool ask = false;
  bool quiet = false;
  size_t path_at = 0;  // the index of the PATH= line that a run without -PATH= takes, 0 for none
};
HeaderOptions ReadHeaderOptions(const LineViews& lines);

// Returns the number of errors.
int WalkList(const PatchList& list, ListVisitor& visitor);

// The first `most` errors (16 at most) in the list's line order as the list checker prints
// them (LIST:LINE: error: text), `between` between them; `errors` gets the number of all.
std::string FirstListErrors(const PatchList& list, const std::string& list_name, size_t most, const char* between,
                            int& errors);

// The error of the first line as the list checker prints it, empty when none; `errors` gets
// their number.
std::string FirstListError(const PatchList& list, const std::string& list_name, int& errors);

// LIST:LINE: error|warning: text, on one line.
std::string ListProblemLine(const std::string& list_name, int line, const char* kind, const std::string& text);

}  // namespace lfx
