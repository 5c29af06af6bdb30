/*
 * Cuts a line at its first two dots and at the first equals sign behind them; what follows the
 * last separator found is the text.
 */
#include "patch/entry_line.h"

namespace lfx {

EntryLine SplitEntryLine(std::string_view line) {
  EntryLine entry;
  size_t first_dot = line.find('.');
  if (first_dot == std::string_view::npos) {
    entry.text = line;
    return entry;
  }
  entry.has_file = true;
  entry.file = line.substr(0, first_dot);
  size_t second_dot = line.find('.', first_dot + 1);
  if (second_dot == std::string_view::npos) {
    entry.text = line.substr(first_dot + 1);
    return entry;
  }
  entry.has_table = true;
  entry.table = line.substr(first_dot + 1, second_dot - first_dot - 1);
  // Searching behind the second dot leaves later dots to the key: A.B.C.D=x=y gives key C.D and
  // text x=y.
  size_t equals = line.find('=', second_dot + 1);
  if (equals == std::string_view::npos) {
    entry.text = line.substr(second_dot + 1);
    return entry;
  }
  entry.has_key = true;
  entry.key = line.substr(second_dot + 1, equals - second_dot - 1);
  entry.text = line.substr(equals + 1);
  return entry;
}

}  // namespace lfx
