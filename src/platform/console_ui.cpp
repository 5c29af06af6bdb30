/*
 * Carries boxes, log lines and questions over the standard streams. Box, log and yes/no text
 * passes through TerminalText first, which escapes control bytes other than tab. Output is flushed
 * at once, and both questions give up without reading when standard input is no terminal.
 */
#include "platform/console_ui.h"

#include <unistd.h>

#include <cstdio>

namespace lfx {

std::string TerminalText(const std::string& text, bool cr_breaks_lines) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, or bytes from 0x80 up could compare as negative and be escaped too.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\r' && cr_breaks_lines) {
      out += '\n';
    } else if ((u < 0x20 && c != '\t') || u == 0x7F) {
      // A list could otherwise send escape sequences to the terminal.
      out += "\\x";
      // High half first: 0x1B becomes \x1B.
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

void ConsoleUi::ShowBox(Owner, const std::string& caption, const std::string& text, Icon icon) {
  FILE* out = icon == Icon::kError || icon == Icon::kWarning ? stderr : stdout;
  std::string lines = "[" + TerminalText(caption, false) + "] " + TerminalText(text, true) + '\n';
  // Keeps earlier log lines ahead of a box that goes to standard error.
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

bool ConsoleUi::AskYesNo(const std::string& caption, const std::string& text) {
  if (!::isatty(STDIN_FILENO)) return false;
  std::string question = "[" + TerminalText(caption, false) + "] " + TerminalText(text, true) + " [y/N] ";
  std::fputs(question.c_str(), stdout);
  std::fflush(stdout);
  int first = std::fgetc(stdin);
  // Reads away the rest of the line, which would otherwise answer the next question. An empty line
  // or end of input counts as No.
  for (int c = first; c != EOF && c != '\n';) c = std::fgetc(stdin);
  return first == 'y' || first == 'Y';
}

bool ConsoleUi::SelectGameFolder(const std::string& title, std::string& folder) {
  folder.clear();
  // Without a terminal there is nobody to answer: the same as pressing Cancel.
  if (!::isatty(STDIN_FILENO)) return false;
  std::fprintf(stdout, "%s (empty to cancel): ", title.c_str());
  std::fflush(stdout);
  int c;
  while ((c = std::fgetc(stdin)) != EOF && c != '\n') folder += static_cast<char>(c);
  // A line ended by "\r\n" would leave "\r" in the folder's name.
  if (!folder.empty() && folder.back() == '\r') folder.pop_back();
  return !folder.empty();
}

}  // namespace lfx
