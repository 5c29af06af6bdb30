// gettext's PO files, which every translation tool reads and writes: the strings with their
// escapes, and the entries of a file. Bytes only; the texts are UTF-8 and what they mean
// is the caller's.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lfx {

// Appends `keyword "text"` and a line end (a line of the string alone without a keyword),
// the text escaped as the format wants it: the quote, the backslash and the controls.
void AppendPoLine(std::string& out, std::string_view keyword, std::string_view text);

// One string of an entry, its pieces joined, with the line each piece stood on.
struct PoString {
  std::string text;
  struct Piece {
    size_t from;  // in `text`
    uint32_t line;
  };
  std::vector<Piece> pieces;
  bool given = false;
  // The line of the file the byte `at` of the text came from.
  uint32_t LineOf(size_t at) const;
  void Clear() {
    text.clear();
    pieces.clear();
    given = false;
  }
};

// An entry of a file: the header is the one without a context whose msgid is empty.
struct PoEntry {
  uint32_t line = 0;  // of its first keyword
  bool fuzzy = false;
  PoString context;
  PoString id;
  PoString str;
};

// Where the file is not PO, and why.
struct PoProblem {
  uint32_t line = 0;
  std::string message;
};

// Where a file may be split, to be read in parts that each read as the whole file would:
// behind the first blank line at or after `at` (the file's end when there is none).
size_t PoEntryBoundary(std::string_view bytes, size_t at);

// Reads the file's entries one by one: comments, the fuzzy flag and the previous strings
// (#|) are taken, obsolete entries (#~) skipped. A plural entry, a string that is no string,
// a keyword out of place, a stray line are problems; the reader goes on at the next entry.
class PoReader {
 public:
  explicit PoReader(std::string_view bytes);
  // False at the end of the file. With a problem the entry is none: `problem` says why and
  // the next call goes on behind it.
  bool Next(PoEntry& entry, PoProblem& problem);
  // Where in the bytes the reader has come to.
  const char* Position() const { return bytes_.data() + at_; }
  // The lines read so far.
  uint32_t Lines() const { return line_; }

 private:
  // The line at `at_` without its end, and the number of the next.
  bool TakeLine(std::string_view& line);
  bool Fail(PoProblem& problem, uint32_t line, std::string message);
  void SkipEntry();

  std::string_view bytes_;
  size_t at_ = 0;
  uint32_t line_ = 0;  // of the line taken last
  bool held_ = false;  // the line taken last begins the next entry
  std::string_view held_line_;
};

// The value of a field of the header's text ("Language: es\n..."); empty when missing.
std::string PoHeaderField(std::string_view header, std::string_view name);

}  // namespace lfx
