#include "po/po_format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lfx {
namespace {

struct Read {
  std::vector<PoEntry> entries;
  std::vector<PoProblem> problems;
};

Read ReadAll(std::string_view bytes) {
  Read read;
  PoReader reader(bytes);
  PoEntry entry;
  PoProblem problem;
  while (reader.Next(entry, problem)) {
    if (problem.message.empty()) {
      read.entries.push_back(entry);
    } else {
      read.problems.push_back(problem);
    }
  }
  return read;
}

// Every byte a text may hold comes back from the line written for it, the controls and
// the escapes' own characters too.
TEST(PoFormatTest, WrittenStringsReadBackAsTheyWere) {
  std::string all_bytes;
  for (int c = 1; c < 256; ++c) all_bytes += static_cast<char>(c);
  const std::string texts[] = {"", "plain", "a \"quoted\" \\ back", "line\nend\ttab\r", all_bytes, "~r~é~n~"};
  for (const std::string& text : texts) {
    std::string file;
    AppendPoLine(file, "msgctxt", "T.K");
    AppendPoLine(file, "msgid", text);
    AppendPoLine(file, "msgstr", text);
    EXPECT_EQ(file.find('\n'), file.find("\nmsgid")) << "one line a string";
    const Read read = ReadAll(file);
    ASSERT_TRUE(read.problems.empty()) << read.problems[0].message;
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].id.text, text);
    EXPECT_EQ(read.entries[0].str.text, text);
    EXPECT_EQ(read.entries[0].context.text, "T.K");
  }
}

// What gettext's tools write: strings over several lines, escapes in octal and hex, the
// comments, flags and previous strings, obsolete entries and line ends of either kind.
TEST(PoFormatTest, ReadsWhatTheToolsWrite) {
  const std::string file =
      "\xEF\xBB\xBF# translator's comment\r\n"
      "msgid \"\"\r\n"
      "msgstr \"\"\r\n"
      "\"Language: es\\n\"\r\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\r\n"
      "\r\n"
      "#. keep ~1~\n"
      "#: somewhere:12\n"
      "#, fuzzy, no-c-format\n"
      "#| msgctxt \"MAIN.OLD\"\n"
      "#| msgid \"old\"\n"
      "msgctxt \"MAIN.A\"\n"
      "msgid \"\"\n"
      "\"first \"\n"
      "   \"second\"\n"
      "msgstr \"\\101\\x42\\t\\'\\?\"\n"
      "\"and more\"\n"
      "\n"
      "#, fuzzy\n"
      "#~ msgctxt \"MAIN.GONE\"\n"
      "#~ msgid \"gone\"\n"
      "#~ msgstr \"ido\"\n"
      "\n"
      "msgctxt \"MAIN.B\"\n"
      "msgid \"b\"\n"
      "msgstr \"\"\n"
      "msgctxt \"MAIN.C\"\n"
      "msgid \"c\"\n"
      "msgstr \"C\"";
  const Read read = ReadAll(file);
  ASSERT_TRUE(read.problems.empty()) << read.problems[0].line << ": " << read.problems[0].message;
  ASSERT_EQ(read.entries.size(), 4u);
  EXPECT_EQ(PoHeaderField(read.entries[0].str.text, "Language"), "es");
  EXPECT_EQ(PoHeaderField(read.entries[0].str.text, "Content-Type"), "text/plain; charset=UTF-8");
  EXPECT_FALSE(read.entries[0].fuzzy);
  const PoEntry& a = read.entries[1];
  EXPECT_TRUE(a.fuzzy);
  EXPECT_EQ(a.line, 12u);
  EXPECT_EQ(a.context.text, "MAIN.A");
  EXPECT_EQ(a.id.text, "first second");
  EXPECT_EQ(a.str.text, "AB\t'?and more");
  EXPECT_EQ(a.str.LineOf(0), 16u);
  EXPECT_EQ(a.str.LineOf(5), 17u);
  EXPECT_EQ(a.id.LineOf(7), 15u);
  // The fuzzy flag of the obsolete entry is none of the next one's.
  EXPECT_FALSE(read.entries[2].fuzzy);
  EXPECT_EQ(read.entries[2].context.text, "MAIN.B");
  EXPECT_EQ(read.entries[2].str.text, "");
  // An entry ends at the next one's keyword without a blank line, and at the file's end.
  EXPECT_EQ(read.entries[3].context.text, "MAIN.C");
  EXPECT_EQ(read.entries[3].str.text, "C");
}

// Each problem at its line, and the entries around it still read.
TEST(PoFormatTest, ProblemsNameTheirLineAndTheReaderGoesOn) {
  const struct {
    const char* entry;
    uint32_t line;  // within the entry, from 1
    const char* words;
  } cases[] = {
      {"msgid \"one\"\nmsgid_plural \"many\"\nmsgstr[0] \"x\"\n", 2, "plural"},
      {"msgid \"one\"\nmsgstr[0] \"x\"\n", 2, "plural"},
      {"msgid \"a\nmsgstr \"b\"\n", 1, "no closing quote"},
      {"msgid \"a\" x\nmsgstr \"b\"\n", 1, "behind the string"},
      {"msgid \"\\q\"\nmsgstr \"b\"\n", 1, "escape"},
      {"msgid a\nmsgstr \"b\"\n", 1, "double quotes"},
      {"msgstr \"b\"\n", 1, "msgstr without msgid"},
      {"msgid \"a\"\n", 1, "no msgstr"},
      {"\"stray\"\nmsgid \"a\"\nmsgstr \"b\"\n", 1, "no keyword"},
      {"msgid \"a\"\nmsgctxt \"T.K\"\nmsgstr \"b\"\n", 2, "out of place"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", 3, "out of place"},
      {"msgid \"a\"\nmsgword \"b\"\n", 2, "no keyword"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string file = std::string("msgctxt \"T.A\"\nmsgid \"x\"\nmsgstr \"y\"\n\n") + c.entry +
                             "\nmsgctxt \"T.Z\"\nmsgid \"z\"\nmsgstr \"Z\"\n";
    const Read read = ReadAll(file);
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(read.problems[0].line, 4 + c.line);
    EXPECT_NE(read.problems[0].message.find(c.words), std::string::npos) << read.problems[0].message;
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].context.text, "T.A");
    EXPECT_EQ(read.entries[1].context.text, "T.Z");
  }
}

// Damaged files of every kind: the reader ends, each entry and problem names a line of the
// file, in order, and the reader never takes more steps than the file has lines.
TEST(PoFormatTest, DamagedFilesEndWithEveryLineNamedInOrder) {
  const std::string sample =
      "msgid \"\"\nmsgstr \"\"\n\"Language: es\\n\"\n\n#, fuzzy\n#| msgid \"old\"\nmsgctxt \"MAIN.A\"\n"
      "msgid \"\"\n\"first \\\"x\\\" \"\nmsgstr \"\\101\\x42\\t\"\n\n#~ msgid \"gone\"\n#~ msgstr \"ido\"\n\n"
      "msgctxt \"MAIN.B\"\nmsgid \"b\"\nmsgid_plural \"bs\"\nmsgstr[0] \"\"\n\nmsgctxt \"MAIN.C\"\nmsgid \"c\"\nmsgstr \"C\"\n";
  const char pieces[] = "\"\\\n\r#~,x ";
  uint64_t state = 12345;
  auto next = [&state](uint64_t below) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % below;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string file = sample;
    for (uint64_t edits = 1 + next(4); edits > 0; --edits) {
      const size_t at = next(file.size() + 1);
      switch (next(3)) {
        case 0: file.insert(at, 1, pieces[next(sizeof pieces - 1)]); break;
        case 1: if (at < file.size()) file.erase(at, 1 + next(8)); break;
        default: file = file.substr(0, at); break;
      }
    }
    const uint32_t lines = 1 + static_cast<uint32_t>(std::count(file.begin(), file.end(), '\n'));
    PoReader reader(file);
    PoEntry entry;
    PoProblem problem;
    uint32_t steps = 0, last = 0;
    while (reader.Next(entry, problem)) {
      ASSERT_LE(++steps, lines) << file;
      const uint32_t line = problem.message.empty() ? entry.line : problem.line;
      ASSERT_GE(line, 1u) << file;
      ASSERT_LE(line, lines) << file;
      ASSERT_GT(line, last) << file;
      last = line;
    }
  }
}

}  // namespace
}  // namespace lfx
