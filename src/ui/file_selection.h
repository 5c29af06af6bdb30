// The main window's file selection: loading the chosen SKR file and what the label shows.
#pragma once
#include <cstdint>
#include <string>

#include "app_state.h"

namespace lfx {

// The run time's integer conversion: leading blanks, then a sign and decimal digits, or a
// "$", "x" or "0x" prefix and hexadecimal digits; nothing else, and within 32 bits.
bool ConvertInteger(const std::string& text, int32_t& value);

bool IsSupportedVersion(int32_t version);

// The version line of the label, for example "\rVersion: 0.95" or
// "\rVersion: 0.960 (unsupported)"; decimal_separator is the user's locale's.
std::string VersionLabel(int32_t version, char decimal_separator);

// How many characters of a refused line a message quotes.
constexpr size_t kQuotedCharacters = 32;

// A line of a refused file as a message quotes it, in single quotes: its first
// kQuotedCharacters characters at most, each byte outside the printable ASCII range as
// "\xNN", so that a binary file shows as readable text.
std::string QuotedLine(const std::string& line);

struct FileSelectionView {
  std::string path;  // txtSKR
  std::string info;  // lblInfo, "\r" between its lines
  bool buttons_enabled = false;
};

// cmdSelectClick once the open dialog has given `full_path`. Each step runs only after the one
// before it succeeded. A refused file goes to the default error box and leaves no list
// loaded: the label empty, the buttons disabled, the path showing what was refused.
void SelectFile(Context& context, const std::string& full_path, char decimal_separator, FileSelectionView& view);

}  // namespace lfx
