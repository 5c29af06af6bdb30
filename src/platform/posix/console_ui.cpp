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

void ConsoleUi::ShowBox(Owner, const std::string& caption, const std::string& text, Icon icon) {
  // Only the closing messages of a completed action carry the information icon; the plain
  // boxes without one all stop a run or a load, as the error and warning boxes do.
  FILE* out = icon == Icon::kInformation ? stdout : stderr;
  std::string lines = "[" + TerminalText(caption, false) + "] " + TerminalText(text, true) + '\n';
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

void ConsoleUi::NotAGameFolder(const std::string& folder) {
  ShowBox(Owner::kNone, "Error", "'" + ShownPath(folder) + "' holds neither gta-vc.exe nor gta3.exe, so it is not the "
                                 "game's folder.", Icon::kError);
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

void ConsoleUi::LogWarning(const std::string& text) {
  const std::string line = TerminalText(text, false) + '\n';
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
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
