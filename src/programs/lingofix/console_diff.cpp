/*
 * Turns the --diff command line into one comparison and writes its result as a list.
 * DiffFromCommandLine sorts the arguments, picks the form of the texts and has two files or a game
 * folder compared into one ListDiff; Finish then reports that diff and writes it to a file or to
 * standard output. Messages go to standard error, so a list on standard output can be piped on
 * without them. The status is 2 for bad usage, 1 when no list was written, else 0.
 */
#include "programs/lingofix/console_diff.h"

#include "programs/lingofix/console_arguments.h"

#include <unistd.h>

#include <cstdio>

#include "app/command_line.h"
#include "author/list_diff.h"
#include "platform/posix/console_ui.h"
#include "system/safe_output.h"

namespace lfx {

const char kDiffUsage[] =
    "usage: lingofix --diff ORIGINAL.gxt EDITED.gxt [--name=NAME] [OUTPUT.skr] [--utf8]\n"
    "       lingofix --diff -PATH=gamefolder [NAME...] [--utf8]\n"
    "\n"
    "Writes the SKR list that makes ORIGINAL into EDITED, whoever wrote it: a line for\n"
    "each entry whose text EDITED changes or adds, in the games' codes, for the GXT file\n"
    "NAME (ORIGINAL's name in lower case: the file the list patches), to OUTPUT.skr or\n"
    "standard output (without OUTPUT, or -). OUTPUT is replaced whole, and never when it\n"
    "is ORIGINAL, EDITED or no regular file. Entries that EDITED removes are warnings and\n"
    "left out; a text that a line cannot carry (a line end, a zero unit, a unit beyond\n"
    "0xFF) is an error, and nothing is written.\n"
    "With -PATH= the game's GXT files are compared with the originals the backup keeps\n"
    "in text/gta Lingofix Backup/Original/, and the list goes to standard output.\n"
    "--utf8 (or --glyphs=FILE) writes the texts in UTF-8 through the glyph tables, for\n"
    "reading; the list a run takes is the one without it.\n"
    "Exit 0 when the list was written, 1 on an error, 2 on a usage error.\n";

namespace {

int UsageError(const std::string& text) {
  return ReportUsageError(TerminalText(text, false), "lingofix --diff");
}

void Say(const char* kind, const std::string& text) {
  std::fprintf(stderr, "lingofix: %s%s\n", kind, TerminalText(text, false).c_str());
}

// On a terminal the list is for reading: control bytes as \xNN, and the terminal's line
// ends. Anywhere else it is the list a run takes, byte for byte. Pieces come as whole lines.
class StandardOutput : public ByteSink {
 public:
  void Put(const char* data, size_t size) override {
    // A pipe or a file gets the bytes untouched, CR LF included. The result of fwrite is not
    // looked at here, because Flushed asks the stream for it at the end.
    if (!terminal_) {
      std::fwrite(data, 1, size, stdout);
      return;
    }
    const std::string_view text(data, size);
    // What stands behind the last CR LF is not printed, so a caller must hand over whole lines.
    // "A\r\nB\r\n" gives "A" (0 to 1), then "B" (3 to 4), and the search from 6 ends the loop.
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
      std::fputs((TerminalText(std::string(text.substr(start, end - start)), false) + "\n").c_str(), stdout);
    }
  }
  // ferror stays set after a failed write, so a failure in an earlier Put is found even when this
  // last flush succeeds.
  bool Flushed() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

 private:
  const bool terminal_ = ::isatty(STDOUT_FILENO) != 0;
};

// The same list for reading (--utf8): each text through the glyph table of the files' game.
// What the list itself could not carry is refused all the same.
class ReadableForm : public ListTextForm {
 public:
  // The arguments are kept by reference and must outlive this object. It is built while the diff
  // is still empty, which is why is_vc is read in Append and not here.
  ReadableForm(const GameCodeForm& codes, const TextPrinter* texts, const ListDiff& diff)
      : codes_(codes), texts_(texts), diff_(diff) {}
  bool Append(const TextSpan& text, std::string& line, std::string& problem) const override {
    // The coded text is thrown away; the call is made for its verdict, so that --utf8 refuses the
    // same texts as the plain list.
    std::string carried;
    if (!codes_.Append(text, carried, problem)) return false;
    line += texts_->Print(text, diff_.is_vc);
    return true;
  }

 private:
  const GameCodeForm& codes_;
  const TextPrinter* texts_;
  const ListDiff& diff_;
};

// Prints the text unfiltered, so it is for fixed wording; messages with names or paths in them go
// through Say.
int Said(const char* text, int status) {
  std::fprintf(stderr, "lingofix: %s\n", text);
  return status;
}

// `inputs` are the files compared, which the list never replaces.
int Finish(Context& context, const ListDiff& diff, const std::string& output, const std::vector<std::string>& inputs) {
  for (const std::string& warning : diff.warnings) Say("warning: ", warning);
  for (const std::string& error : diff.errors) Say("error: ", error);
  // Comes before the output is opened, so an existing OUTPUT stays as it was when there are
  // errors.
  if (!diff.errors.empty()) return Said("no list was written.", 1);
  // Not a failure: the returned 0 is dropped and the list is still written, without entries.
  if (diff.LineCount() == 0) Said("no entry differs: the list holds no entries.", 0);
  // Preset for standard output, where Flushed gives no reason; Open and Finish get the same string
  // for a file's own reason.
  std::string error = "standard output is closed or full";
  const bool to_standard_output = output.empty() || output == "-";
  bool written = false;
  SafeOutput file(context.fs(), &context.control());
  if (to_standard_output) {
    StandardOutput out;
    PutListText(diff, out);
    written = out.Flushed();
  } else if (file.Open(output, inputs, error)) {
    PutListText(diff, file.file());
    written = file.Finish(error);
  }
  if (!written) {
    if (file.stopped()) return 1;  // the program's end says so
    Say("error: ", (to_standard_output ? "the list could not be written: " : output + " was not written: ") + error);
    return 1;
  }
  if (!to_standard_output) {
    Say("", "wrote " + std::to_string(diff.LineCount()) +
                (diff.LineCount() == 1 ? " entry line to " : " entry lines to ") + output + ".");
  }
  return 0;
}

}  // namespace

int DiffFromCommandLine(Context& context, const std::vector<std::string>& arguments) {
  std::vector<std::string> plain;
  std::string name, game_path;
  bool name_given = false, game = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      std::fputs(kDiffUsage, stdout);
      return 0;
    }
    if (argument.compare(0, 7, "--name=") == 0) {
      name = argument.substr(7);
      name_given = true;
    } else if (HasOptionPrefix(argument, "-PATH=")) {
      // The prefix is six characters long: "-PATH=" alone means the current folder,
      // "-PATH=games/vc" means games/vc.
      game_path = argument.size() > 6 ? argument.substr(6) : ".";
      game = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument);
    } else {
      plain.push_back(argument);
    }
  }
  // The one place where the texts' form is chosen.
  ListDiff diff;
  const GameCodeForm codes;
  // Built even when there is no printer, but chosen below only when there is one, since Append
  // uses texts_ without a test.
  const ReadableForm readable(codes, context.services.texts, diff);
  const ListTextForm& form = context.services.texts ? static_cast<const ListTextForm&>(readable) : codes;
  if (game) {
    if (name_given) return UsageError("--name= goes with two files; a game folder's lists name its files");
    // With a game folder the plain arguments are the names to compare, not files to read or write.
    DiffGameFolder(context.fs(), game_path, plain, form, diff, context.services.side_work);
    // Their paths are the folder's files as the core joins them, with "\": shown as this
    // machine writes paths.
    for (std::vector<std::string>* said : {&diff.warnings, &diff.errors}) {
      for (std::string& text : *said) text = context.ui().ShownPath(text);
    }
    return Finish(context, diff, std::string(), {});
  }
  if (plain.size() < 2 || plain.size() > 3) {
    return UsageError("--diff takes ORIGINAL.gxt and EDITED.gxt, and at most an OUTPUT.skr behind them");
  }
  // A given but empty --name= is passed on as it is; the name is taken from ORIGINAL only when the
  // option is absent.
  DiffGxtFiles(context.fs(), plain[0], plain[1], name_given ? name : ListFileName(plain[0]), form, diff,
               context.services.side_work);
  return Finish(context, diff, plain.size() == 3 ? plain[2] : std::string(), {plain[0], plain[1]});
}

}  // namespace lfx
