// The list checker (--check) and the walk the standalone builder refuses lists with find
// the same errors: a patcher must never be built from a list the checker calls broken, nor
// refused for a list it passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "author/list_errors.h"
#include "author/list_report.h"
#include "support/test_app.h"

namespace lfx {
namespace {

const char kListPath[] = "C:\\work\\list.skr";

// The checker's lines without -PATH=, errors only.
std::vector<std::string> CheckerErrors(const std::string& list, int& status) {
  // A new TestApp for each list keeps lines of an earlier report out of the log that is returned.
  TestApp app;
  app.fs.PutFile(kListPath, list);
  status = CheckListReport(app.context, kListPath, std::string(), true);
  return app.ui.log;
}

// The builder's errors, printed as the checker prints them, in the list's line order.
std::vector<std::string> WalkErrors(const std::string& list) {
  // Collected copies each message into its own string, so the errors can be sorted and printed
  // after the walk has ended.
  struct Collected : ListVisitor {
    void Error(int line, const std::string& text) override { errors.emplace_back(line, text); }
    std::vector<std::pair<int, std::string>> errors;
  } collected;
  PatchList patches;
  patches.SetText(list);
  WalkList(patches, collected);
  std::stable_sort(collected.errors.begin(), collected.errors.end(),
                   [](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) { return a.first < b.first; });
  std::vector<std::string> lines;
  for (const auto& error : collected.errors) {
    std::string text = error.second;
    for (char& c : text) {
      // Each line-break character becomes one blank, so a message that quotes a piece of the list
      // stays on one line; a quoted "\r\n" gives two blanks.
      if (c == '\r' || c == '\n') c = ' ';
    }
    lines.push_back(ListProblemLine(kListPath, error.first, "error", text));
  }
  return lines;
}

// Compares three views of one list: the checker's lines and status, the sorted errors of WalkList,
// and the count and first line from FirstListError. Texts, line numbers and order must all match,
// not just the verdict.
void ExpectAgreement(const std::string& list) {
  SCOPED_TRACE(testing::PrintToString(list));
  // -1 is neither of the expected results, so a status that is not set fails the comparison below.
  int status = -1;
  const std::vector<std::string> checked = CheckerErrors(list, status);
  const std::vector<std::string> walked = WalkErrors(list);
  EXPECT_EQ(checked, walked);
  EXPECT_EQ(status, walked.empty() ? 0 : 1);
  PatchList patches;
  patches.SetText(list);
  int errors = 0;
  // The count covers all the errors though only one line is returned. That line must be the first
  // in list order, walked[0], and a list without errors gives an empty string.
  const std::string first = FirstListError(patches, kListPath, errors);
  EXPECT_EQ(errors, static_cast<int>(walked.size()));
  EXPECT_EQ(first, walked.empty() ? std::string() : walked[0]);
}

TEST(ListErrorsAgreement, TableOfLists) {
  // The byte order mark stands in a literal of its own because a hex escape takes in all the hex
  // digits behind it: joined to "950", the last escape would read on into the number.
  const char* const lists[] = {
      "",
      "950",
      "950\r\n",
      "950\r\nVC",
      "950\r\nVC\r\n",
      "95\r\nVC\r\namerican.MAIN.A=x\r\n",
      "\xEF\xBB\xBF" "950\r\nVC\r\namerican.MAIN.A=x\r\n",
      "950\r\nVC\r\namerican.MAIN.A=x\r\n",
      "950\nVC\namerican.MAIN.A=x\n",
      "950\rVC\ramerican.MAIN.A=x\r",
      "950\r\nG3\r\namerican.MAIN.A=x\r\namerican.T1.B=y\r\n",
      "950\r\nVC\r\namerican.TOOLONG8.K=x\r\namerican.MAINX.K=y\r\n",
      "950\r\nVC\r\nASK=1\r\nQUIET=1\r\namerican.MAIN.A=x\r\n",
      "950\r\nVC\r\nQUIET=1\r\nASK=1\r\n",
      "950\r\nVC\r\nPATH=..\\\r\nASK=1\r\nQUIET=1\r\nASK=1\r\namerican.MAIN.A=x\r\n",
      "950\r\nVC\r\nPATH=..\\\r\n",
      "950\r\nVC\r\nC:\\windows\\win.MAIN.A=x\r\n",
      "950\r\nG3\r\nb.T1.K=x\r\na.T1.K=x\r\na.T1.K=x\r\n",
      "950\r\nVC\r\n=x\r\n.=y\r\n..=z\r\n...=w\r\n",
      "950\r\nVC\r\nMAIN.A=x\r\nA=y\r\namerican.MAIN.A=x\r\nB=z\r\n",
      "950\r\nVC\r\namerican..A=x\r\namerican.MAIN.=y\r\n.MAIN.A=z\r\n",
      "950\r\nVC\r\namerican.MAIN.KEYOFNINE=x\r\namerican.MAIN.EIGHTCHR=y\r\n",
      "950\r\nVC\r\namerican.MAIN.A\r\namerican.MAIN\r\namerican\r\n",
      "950\r\nVC\r\n\r\n\r\n\r\n",
      "950\r\nVC\r\namerican.MAIN.A=x\0american.T1.B=y\r\n",
      "950\r\nVC\r\namerican.MAIN.A=x\r\n\0\r\n950\r\n",
      "950\r\nVC\r\nfrench.MAIN.A=x\r\namerican.ma in.B=y\r\nspanish.M\xC3\xA4IN.C=z\r\n",
      "950\r\nXX\r\namerican.T1.A=x\r\n",
      "950\r\n\r\namerican.MAIN.A=x\r\n",
      "950\r\nVC\r\n..\\american.MAIN.A=x\r\nam/erican.MAIN.B=y\r\naux.MAIN.C=z\r\n",
      "950\r\nVC\r\nAMERICAN.MAIN.A=x\r\namerican.MAIN.B=y\r\n",
      "950\r\nVC\r\nask=1\r\namerican.MAIN.A=x\r\nASK=1\r\n",
      "9x0\r\nVC\r\nASK=1\r\nQUIET=1\r\n",
  };
  // The length ends at the first zero byte, so a table entry with \0 inside is compared only up to
  // there, without a line end after its last entry.
  for (const char* list : lists) ExpectAgreement(std::string(list, std::char_traits<char>::length(list)));
  // With zero bytes inside, which the literals above cannot carry.
  static const char kZeroInEntries[] = "950\r\nVC\r\namerican.MAIN.A=x\r\n\0american.T1.B=y\r\n";
  static const char kZeroInHeader[] = "950\r\nV\0C\r\namerican.MAIN.A=x\r\n";
  // sizeof counts the whole array, inner zeros included, and the subtraction drops just the
  // closing one. These have to be arrays: for a pointer, sizeof would give the pointer's size.
  ExpectAgreement(std::string(kZeroInEntries, sizeof kZeroInEntries - 1));
  ExpectAgreement(std::string(kZeroInHeader, sizeof kZeroInHeader - 1));
}

// Lists made of pieces that the walk treats differently, strung together at random.
TEST(ListErrorsAgreement, RandomLists) {
  // Whole option lines stand beside single separators and names, so pieces can join into new
  // forms: "\r" followed by "\n" makes one line end, and "american", ".", "MAIN" begin an entry.
  const char* const pieces[] = {"american", "french", "a", "A", "C:\\x", "..", ".", "=", "MAIN", "T1", "TOOLONG8",
                                "KEY", "KEYOFNINE", "x", " ", "\r\n", "\n", "\r", "ASK=1", "QUIET=1", "PATH=",
                                "ASK=0", "\xE9", "\xC3\xA9", "\t", "main"};
  const char* const headers[] = {"950\r\nVC\r\n", "950\r\nG3\r\n", "930\r\nVC\r\n", "95\r\nG3\r\n", "950\r\nVC\r\nASK=1\r\n",
                                 "950\r\nVC\r\nQUIET=1\r\nASK=1\r\n", ""};
  // The seed is fixed, and the remainders are taken straight from the generator, whose sequence
  // the C++ standard defines, so a failing list comes up again in the next run.
  std::mt19937 random(20261221);
  const size_t piece_count = sizeof pieces / sizeof pieces[0];
  const size_t header_count = sizeof headers / sizeof headers[0];
  for (int round = 0; round < 2000; ++round) {
    std::string list = headers[random() % header_count];
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) list += pieces[random() % piece_count];
    ExpectAgreement(list);
    // Stops at the first list that disagrees; its text is in the trace, and the rounds left would
    // mostly bury it.
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace lfx
