#include "platform/posix/console_ui.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include "base/simd.h"
#if LFX_SSE2
#include <emmintrin.h>
#endif

#include "platform/posix/posix_file_system.h"

namespace lfx {

std::string TerminalText(const std::string& text, bool cr_breaks_lines) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\r' && cr_breaks_lines) {
      out += '\n';
    } else if ((u < 0x20 && c != '\t') || u == 0x7F) {
      // A list could otherwise send escape sequences to the terminal.
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// A box's text on one line: its line breaks become a blank; "; " between the indented items
// of a list; ": " where a blank line parts two things without a stop ("...list:\rLINE\r\r
// REASON"); ". " in front of a new sentence.
std::string OneLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\r') {
      out += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && text[end] == '\r') ++end;
    size_t next = end;
    while (next < text.size() && text[next] == ' ') ++next;
    const char before = out.empty() ? '.' : out.back();
    const bool stopped = before == '.' || before == ':' || before == '!' || before == '?';
    if (stopped) {
      out += ' ';
    } else if (next > end) {
      out += "; ";
    } else if (end - i > 1) {
      out += ": ";
    } else {
      out += next < text.size() && text[next] >= 'A' && text[next] <= 'Z' ? ". " : " ";
    }
    i = next;
  }
  return out;
}

}  // namespace

void ConsoleUi::ShowBox(Owner, const std::string& caption, const std::string& text, Icon icon) {
  (void)caption;
  // Only the closing messages of a completed action carry the information icon; the plain
  // boxes without one all stop a run or a load, as the error boxes do.
  std::string lines;
  if (icon == Icon::kInformation) {
    lines = TerminalText(text, true) + '\n';
  } else {
    lines = (icon == Icon::kWarning ? "lingofix: warning: " : "lingofix: error: ") + TerminalText(OneLine(text), false) + '\n';
  }
  FILE* out = icon == Icon::kInformation ? stdout : stderr;
  std::fflush(stdout);
  std::fwrite(lines.data(), 1, lines.size(), out);
  std::fflush(out);
}


void ConsoleUi::LogLine(const std::string& text) {
  const std::string line = TerminalText(text, false);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string ConsoleUi::ShownPath(const std::string& path) { return PosixFileSystem::Turned(path); }

std::string ConsoleUi::NotWritableText(const std::string& shown) {
  std::string quoted = "'";
  for (char c : shown) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return shown + " is read-only, so it cannot be saved: make it writable (chmod u+w " + quoted +
         "') and run again.";
}

std::string ConsoleUi::WrongGameText(const std::string& name, bool file_is_vc) {
  return name + ".GXT in this game folder is a " + (file_is_vc ? "gta vice city" : "gta 3") +
         " file, and the list is for " + (file_is_vc ? "gta 3" : "gta vice city") +
         ": patch the folder of its own game. Patch aborted!";
}

std::string ConsoleUi::NotAGameFolderText(FileSystem& fs, const std::string& folder) {
  if (fs.IsDirectory(folder + "text")) return std::string();
  std::string bare = folder;
  while (bare.size() > 1 && (bare.back() == '\\' || bare.back() == '/')) bare.pop_back();
  const std::string shown = ShownPath(bare);
  // The text folder itself, or a folder inside the game's, named where the game's was meant.
  const std::string above = bare + "\\..";
  if (fs.IsDirectory(above + "\\text")) {
    return "'" + shown + "' has no text folder; is the game folder '" + ShownPath(above) + "'?";
  }
  return "'" + shown + "' has no text folder, so it is not a game folder; name the one with gta-vc.exe or gta3.exe "
         "and text in it";
}

bool ConsoleUi::AskYesNo(const std::string& caption, const std::string& text) {
  if (!::isatty(STDIN_FILENO)) return false;
  std::string question = "[" + TerminalText(caption, false) + "] " + TerminalText(text, true) + " [y/N] ";
  std::fputs(question.c_str(), stdout);
  std::fflush(stdout);
  int first = std::fgetc(stdin);
  for (int c = first; c != EOF && c != '\n';) c = std::fgetc(stdin);
  return first == 'y' || first == 'Y';
}

void ConsoleUi::LogLines(const std::string& lines) {
  // Lines without control bytes (nearly all) go out as they are, in one write.
  size_t start = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
#if LFX_SSE2
    // Sixteen bytes at a time up to the next control byte other than a tab or a line end (a
    // preview's rows have both on every line), or 0x7F.
    const __m128i below_space = _mm_set1_epi8(0x1F), tab = _mm_set1_epi8('\t'), line_end = _mm_set1_epi8('\n');
    const __m128i rubout = _mm_set1_epi8(0x7F);
    for (; i + 16 <= lines.size(); i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines.data() + i));
      const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, below_space), bytes);
      const __m128i allowed = _mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, line_end));
      const int found = _mm_movemask_epi8(_mm_or_si128(_mm_andnot_si128(allowed, control), _mm_cmpeq_epi8(bytes, rubout)));
      if (found != 0) {
        i += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found)));
        break;
      }
    }
#else
    // Eight bytes at a time while none is below 0x20 (a line end among them is looked at
    // byte by byte) or 0x7F.
    for (uint64_t word; i + 8 <= lines.size(); i += 8) {
      std::memcpy(&word, lines.data() + i, 8);
      constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
      const uint64_t rubout = word ^ (kOnes * 0x7F);
      if ((((word - kOnes * 0x20) & ~word) | ((rubout - kOnes) & ~rubout)) & kHighs) break;
    }
#endif
    if (i >= lines.size()) break;
    const unsigned char u = static_cast<unsigned char>(lines[i]);
    if ((u >= 0x20 && u != 0x7F) || u == '\n' || u == '\t') continue;
    std::fwrite(lines.data() + start, 1, i - start, stdout);
    const std::string escaped = TerminalText(std::string(1, lines[i]), false);
    std::fwrite(escaped.data(), 1, escaped.size(), stdout);
    start = i + 1;
  }
  std::fwrite(lines.data() + start, 1, lines.size() - start, stdout);
  std::fflush(stdout);
}

void ConsoleUi::LogWarning(const std::string& text) { LogWarnings(text + '\n'); }

void ConsoleUi::LogWarnings(const std::string& lines) {
  std::string out;
  out.reserve(lines.size());
  for (size_t start = 0, end; start < lines.size(); start = end + 1) {
    end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    // A warning of a list's line names it (LIST:LINE: warning: ...); one of the run's own
    // names the program.
    if (lines.compare(start, 9, "warning: ") == 0) out += "lingofix: ";
    const size_t before = out.size();
    out.append(lines, start, end - start);
    for (size_t i = before; i < out.size(); ++i) {
      const unsigned char u = static_cast<unsigned char>(out[i]);
      if ((u < 0x20 && u != '\t') || u == 0x7F) {
        // A list's bytes could otherwise send escape sequences to the terminal.
        const std::string line = out.substr(before);
        out.resize(before);
        out += TerminalText(line, false);
        break;
      }
    }
    out += '\n';
  }
  std::fflush(stdout);
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

bool ConsoleUi::SelectGameFolder(const std::string& title, std::string& folder) {
  folder.clear();
  // Without a terminal there is nobody to answer: the same as pressing Cancel.
  if (!::isatty(STDIN_FILENO)) return false;
  std::fprintf(stdout, "%s (empty to cancel): ", title.c_str());
  std::fflush(stdout);
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') folder += static_cast<char>(c);
  if (!folder.empty() && folder.back() == '\r') folder.pop_back();
  return !folder.empty();
}

}  // namespace lfx
