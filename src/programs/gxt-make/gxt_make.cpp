// gxt-make --vc|--g3 INPUT OUTPUT: writes a GXT file from lines as gxt-dump prints them,
// TABLE<TAB>KEY<TAB>TEXT with \uXXXX for units outside printable ASCII.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "gxt/gxt_format.h"
#include "platform/posix/glyph_options.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_pending_files.h"
#include "platform/posix/posix_side_work.h"
#include "platform/posix/read_file.h"
#include "platform/posix/read_shared.h"
#include "platform/posix/tool_questions.h"
#include "system/safe_output.h"
#include "text/dump_reader.h"

namespace {

const char kUsage[] =
    "usage: gxt-make [--utf8] [--glyphs=FILE] --vc|--g3 INPUT OUTPUT\n"
    "       gxt-make --help | --version\n"
    "\n"
    "Writes a GXT file in gta vice city's layout (--vc) or gta 3's (--g3) from lines as\n"
    "gxt-dump prints them: TABLE<TAB>KEY<TAB>TEXT, a backslash only in \\uXXXX (four\n"
    "hexadecimal digits; \\u005C for the backslash itself). Empty lines are skipped. Each\n"
    "table's texts go out in the order of its lines, vice city's blocks on multiples of 4.\n"
    "Refused, at the line that brings it: a key given twice in one table, a table name of\n"
    "more than 7 characters or none, a key of more than 7, and what the games cannot read\n"
    "(no MAIN table first, a table behind one whose name begins its own, more than 90\n"
    "tables, a gta 3 file of 262,144 bytes or more). Units the font does not draw are\n"
    "warnings. INPUT - reads standard input, OUTPUT - writes standard output. OUTPUT is\n"
    "replaced whole, and never when it is INPUT, the table or no regular file. Exit 0, 1\n"
    "with the line and the problem on standard error.\n"
    "  --utf8          reads texts in UTF-8 through the game's glyph table\n"
    "  --glyphs=FILE   the same through the table in FILE (CODE<TAB>CHARACTER[<TAB>NAME] lines)\n";

// Standard output, for OUTPUT -: the bytes in order.
class StandardOutput : public lfx::ByteSink {
 public:
  void Put(const char* data, size_t size) override {
    if (std::fwrite(data, 1, size, stdout) != size) written_ = false;
  }
  bool Finish() { return std::fflush(stdout) == 0 && written_; }

 private:
  bool written_ = true;
};

// Ctrl-C, kill or the terminal closing: the output is written beside its name until it is
// whole, so ending at once leaves the name as it was once the temporary file is gone.
void OnStop(int signal_number) {
  lfx::RemovePendingNow();
  static const char kText[] = "gxt-make: stopped; the output was not written.\n";
  ssize_t ignored = ::write(STDERR_FILENO, kText, sizeof kText - 1);
  (void)ignored;
  ::_exit(128 + signal_number);
}

}  // namespace

int main(int argc, char** argv) {
  if (lfx::AnsweredToolQuestion(argc, argv, "gxt-make", kUsage)) return 0;
  lfx::ToolGlyphs glyphs;
  if (!glyphs.Take(argc, argv)) return 1;
  if (argc != 4 || (std::strcmp(argv[1], "--vc") != 0 && std::strcmp(argv[1], "--g3") != 0)) {
    std::fprintf(stderr, "usage: gxt-make [--utf8] [--glyphs=FILE] --vc|--g3 INPUT OUTPUT\nTry 'gxt-make --help'.\n");
    return 2;
  }
  for (int stop : {SIGINT, SIGTERM, SIGHUP}) ::signal(stop, OnStop);
  // A file size limit fails the write, which is reported, instead of ending the program.
  ::signal(SIGXFSZ, SIG_IGN);
  const bool vc = std::strcmp(argv[1], "--vc") == 0;
  const std::string input_name = lfx::StreamName(argv[2], "standard input");
  const char* const input_label = input_name.c_str();
  // Written as a save is, never over the dump or the glyph table it is made of, and never
  // onto a device or a pipe: OUTPUT - is standard output.
  const bool to_standard_output = lfx::IsStandardStream(argv[3]);
  lfx::PosixFileSystem fs;
  std::vector<std::string> inputs;
  if (!lfx::IsStandardStream(argv[2])) inputs.push_back(argv[2]);
  if (!glyphs.table_file().empty()) inputs.push_back(glyphs.table_file());
  std::string error;
  if (!to_standard_output) error = lfx::OutputRefusal(fs, argv[3], inputs);
  if (!error.empty()) {
    std::fprintf(stderr, "%s: not written: %s\n", argv[3], error.c_str());
    return 1;
  }
  lfx::SharedBytes input;
  if (!lfx::ReadSharedFile(argv[2], std::numeric_limits<int64_t>::max(), input, error)) {
    std::fprintf(stderr, "%s: could not read the file: %s\n", input_label, error.c_str());
    return 1;
  }
  std::string_view lines = *input;
  glyphs.DropByteOrderMark(lines);
  lfx::TableStore store;
  // The lines are split and their texts decoded on several threads, then taken in order.
  // The input's pages are given back as the reading passes them and once a table is written:
  // the texts read back the same from the page cache when the writer wants them, and the
  // input is never held whole.
  lfx::PosixSideWork side;
  lfx::DumpProblem problem;
  std::string warnings;
  if (!lfx::ReadDump(input, lines, vc, glyphs.For(vc), &side, input_name, store, problem, warnings)) {
    if (problem.line == 0) {
      std::fprintf(stderr, "%s: %s\n", input_label, problem.text.c_str());
    } else {
      std::fprintf(stderr, "%s:%d: %s\n", input_label, problem.line, problem.text.c_str());
    }
    return 1;
  }
  std::fputs(warnings.c_str(), stderr);
  const std::string output_name = lfx::StreamName(argv[3], "standard output");
  StandardOutput standard_output;
  lfx::SafeOutput file_output(fs, nullptr);
  if (!to_standard_output && !file_output.Open(argv[3], inputs, error)) {
    std::fprintf(stderr, "%s: could not write the file: %s\n", output_name.c_str(), error.c_str());
    return 1;
  }
  lfx::ByteSink& output = to_standard_output ? static_cast<lfx::ByteSink&>(standard_output) : file_output.file();
  // A large file's blocks are made on several threads.
  if (!lfx::WriteGxt(store, vc, output, error, &side)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (to_standard_output ? !standard_output.Finish() : !file_output.Finish(error)) {
    std::fprintf(stderr, "%s: could not write the file%s%s\n", output_name.c_str(), error.empty() ? "" : ": ",
                 error.c_str());
    return 1;
  }
  return 0;
}
