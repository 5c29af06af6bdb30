// A list's version line, its first: what start-up accepts, the integer conversion the main
// window reads it with, the versions it supports, and why start-up refuses a line ("Invalid
// checksum!") in words for the terminal and the list check. Start-up, the main window and the
// check all read the line here, so they cannot disagree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace lfx {

// Line 0 of a list that start-up accepts: three characters, the first "9".
bool IsAcceptedVersionLine(const std::string& line);

// The run time's integer conversion: leading blanks, then a sign and decimal digits, or a
// "$", "x" or "0x" prefix and hexadecimal digits; nothing else, and within 32 bits.
bool ConvertInteger(const std::string& text, int32_t& value);

bool IsSupportedVersion(int32_t version);

// How many characters of a refused line a message quotes.
constexpr size_t kQuotedCharacters = 32;

// A line of a refused file as a message quotes it, in single quotes: its first
// kQuotedCharacters characters at most, each byte outside the printable ASCII range as
// "\xNN", so that a binary file shows as readable text.
std::string QuotedLine(const std::string& line);

// Empty for a line start-up accepts.
std::string VersionLineProblem(const std::string& line);

}  // namespace lfx
