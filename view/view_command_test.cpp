/*
 * Checks the view command through RunViewCommand, handing it file functions that work in memory in
 * place of the system's. RunOnFakeFiles builds a fixed set of named files, runs one command line
 * over them and returns the CommandResult, whose exit status and two texts the tests compare,
 * often word for word. What the command asked of the file functions is left in g_asked and
 * g_written, which each run clears first. The writer's answer travels the other way: a test sets
 * g_write_answer before the run, and it stays set until changed.
 */
#include "view/view_command.h"

#include <gtest/gtest.h>

#include <map>

#include "view/conversion_copy.h"
#include "view/reports.h"
#include "testing/view_files.h"

namespace orv::view {
namespace {

using testkit::Bytes;

// The length is that of the bytes, so the file counts as read to its end; HUGE.910 overrides this.
platform::FileHead Head(const Bytes& bytes) {
  platform::FileHead head;
  head.bytes = bytes;
  head.size = static_cast<std::int64_t>(bytes.size());
  return head;
}

// The head carries no bytes, only the error and, where the message quotes one, the system's
// reason, such as "Permission denied".
platform::FileHead Refused(platform::HeadError error, std::string reason = "") {
  platform::FileHead head;
  head.error = error;
  head.reason = std::move(reason);
  return head;
}

// The most bytes the last run asked for, by file name.
std::map<std::string, std::int64_t> g_asked;
// What the last run wrote, by path; and what the writer answers.
struct Written {
  Bytes bytes;
  // The flag as the writer received it, which shows whether --force got through.
  bool replace;
};
// Keyed by path, so a second write to the same path in one run would replace the first entry and
// not raise the count.
std::map<std::string, Written> g_written;
// RunOnFakeFiles does not reset this, so a test that sets a refusal must put it back, or later
// conversions are refused too.
platform::WholeWriteResult g_write_answer;

// Still recognised as a TK-941 file; it is the conversion that stops, with the "Overflow" report
// that the OVER.910 case expects.
Bytes OverflowingTk941() {
  Bytes bytes = testkit::Tk941File();
  testkit::SetKpg25dList(bytes, 5, 0xE5E9, 1);
  return bytes;
}

// The lambdas below hold the file map by reference, which is enough because the command finishes
// before the map goes out of scope.
CommandResult RunOnFakeFiles(const std::vector<std::string>& args) {
  g_asked.clear();
  g_written.clear();
  Bytes odd_dat = testkit::Kpg49dFile();
  // Indexes 3 and 4 are the fourth and fifth bytes: '5' and '3' are 0x35 and 0x33, hence "bytes 4
  // and 5 are 35 33" in the expected message.
  odd_dat[3] = '5';
  odd_dat[4] = '3';
  const std::map<std::string, platform::FileHead> files = {
      {"A.910", Head(testkit::Tk941File())},
      {"B.910", Head(testkit::Tk941File())},
      {"A,\"B\".910", Head(testkit::Tk941File())},
      {"C.900", Head(testkit::Tk431File())},
      {"-odd.900", Head(testkit::Tk431File())},
      {"X81.DAT", Head(testkit::Kpg49dFile())},
      {"T481.DAT", Head(testkit::Kpg35dFile())},
      {"ODD.DAT", Head(odd_dat)},
      {"OLD.B90", Head(Bytes(100))},
      {"NOTES.TXT", Head(Bytes(100))},
      {"LOCKED.900", Refused(platform::HeadError::kNoAccess, "Permission denied")},
      {"FOLDER.900", Refused(platform::HeadError::kNotOrdinary)},
      {"BAD+.900", Refused(platform::HeadError::kBadName)},
      {"OVER.910", Head(OverflowingTk941())},
      {"HUGE.910", [] {
         // The bytes stay those of an ordinary file, so the length alone can be what gets it
         // refused.
         platform::FileHead head = Head(testkit::Tk941File());
         head.size = kDiffReadLimit + 1;  // read only this far
         return head;
       }()},
  };
  ViewFiles view_files;
  view_files.read = [&](const std::string& name, std::int64_t max_bytes) {
    // Noted before the lookup, so a request for a file that does not exist is recorded too.
    g_asked[name] = max_bytes;
    // The match is exact, letter case included: "-odd.900" is found only if the command passes the
    // name on as typed.
    auto found = files.find(name);
    if (found == files.end()) return Refused(platform::HeadError::kMissing);
    platform::FileHead head = found->second;
    // The path differs from the name on purpose, so that the comparison in same_file can tell
    // which of the two it was handed.
    head.path = "/data/" + name;
    return head;
  };
  view_files.write = [](const std::string& path, const Bytes& bytes, bool replace) {
    // Only a write answered with success is recorded, so after a refusal g_written stays empty
    // even if the writer was called.
    if (g_write_answer.error == platform::WholeWriteError::kNone) g_written[path] = {bytes, replace};
    return g_write_answer;
  };
  view_files.same_file = [](const std::string& a, const std::string& b) {
    // The order of arguments matters: the name for the copy comes first and the path of the file
    // read second. "A.910" with "/data/A.910" is a match; the same two swapped are not.
    return "/data/" + a == b;
  };
  return RunViewCommand(args, view_files);
}

// Follows bad usage only; a file that cannot be shown gets its message without this hint.
const std::string kTryHelp = "\nTry 'orvantik-view --help'.\n";

TEST(ViewCommand, BadUsageExitsWith2) {
  // Files named here as inputs exist in the set, so the arguments alone are at fault. An option
  // that takes a value uses up the next argument: "--convert-to OUT.910" leaves no FILE, and
  // "--convert-to=" counts as having no value.
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{}, "one FILE is needed"},
      {{"A.910", "B.910"}, "too many files: one FILE is needed and 2 were given"},
      {{"--preview"}, "one FILE is needed"},
      {{"--diff", "A.910"}, "--diff needs two files: BEFORE AFTER"},
      {{"--diff", "A.910", "B.910", "C.900"},
       "too many files: --diff needs two, BEFORE AFTER, and 3 were given"},
      {{"--preview", "--diff", "A.910", "B.910"}, "--preview and --diff cannot be used together"},
      {{"--convert-to"}, "--convert-to needs OUT, the name of the copy to write"},
      {{"--convert-to=", "A.910"}, "--convert-to needs OUT, the name of the copy to write"},
      {{"--convert-to", "OUT.910"}, "one FILE is needed"},
      {{"--convert-to", "OUT.910", "A.910", "B.910"},
       "too many files: one FILE is needed and 2 were given"},
      {{"--convert-to", "O.910", "--convert-to", "P.910", "A.910"}, "--convert-to is given twice"},
      {{"--convert-to", "O.910", "--diff", "A.910", "B.910"},
       "--convert-to and --diff cannot be used together"},
      {{"--force", "A.910"}, "--force goes with --convert-to OUT"},
      {{"--bogus", "A.910"}, "unknown option '--bogus'"},
      {{"-x", "A.910"}, "unknown option '-x'"},
  };
  for (const auto& c : cases) {
    const CommandResult result = RunOnFakeFiles(c.args);
    EXPECT_EQ(result.exit_code, 2) << c.problem;
    EXPECT_EQ(result.err, "orvantik-view: " + c.problem + kTryHelp);
    EXPECT_EQ(result.out, "");
  }
}

TEST(ViewCommand, FilesThatCannotBeShownExitWith1) {
  // In a comparison either file can stop the command. The last row shows that a shared extension
  // is not enough: both names end in DAT, but their signatures give different forms and so
  // different radios.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"MISSING.910"}, "File MISSING.910 not found"},
      {{"--preview", "LOCKED.900"}, "LOCKED.900: cannot be read: Permission denied"},
      {{"FOLDER.900"}, "File FOLDER.900 not found"},  // as orvantik says of a folder or a hidden file
      {{"BAD+.900"}, "BAD+.900: Bad file name"},
      {{"NOTES.TXT"}, "NOTES.TXT: not a radio data file orvantik knows (by its extension)"},
      {{"OLD.B90"}, "OLD.B90: TK-931 files are no longer supported by orvantik"},
      {{"--preview", "ODD.DAT"},
       "ODD.DAT: a DAT file that neither KPG49D nor KPG35D wrote (bytes 4 and 5 are 35 33)"},
      {{"--diff", "A.910", "MISSING.910"}, "File MISSING.910 not found"},
      {{"--convert-to", "OUT.910", "MISSING.910"}, "File MISSING.910 not found"},
      {{"--diff", "A.910", "C.900"},
       "A.910 and C.900 are not files of the same radio (TK-941 KPG25D, TK-431 KPG16D)"},
      {{"--diff", "X81.DAT", "T481.DAT"},
       "X81.DAT and T481.DAT are not files of the same radio (TK-x81 KPG49D, TK-481 KPG35D)"},
  };
  for (const auto& c : cases) {
    const CommandResult result = RunOnFakeFiles(c.args);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_EQ(result.err, "orvantik-view: " + c.message + "\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST(ViewCommand, ShowsWithExit0) {
  // Help wins even when a file that could be shown is named beside it.
  for (const std::string help : {"--help", "-h", "/?"}) {
    const CommandResult result = RunOnFakeFiles({"A.910", help});
    EXPECT_EQ(result.exit_code, 0) << help;
    // Searching backwards from position 0 can match only there, so this tests how the text begins.
    EXPECT_EQ(result.out.rfind("Usage: orvantik-view", 0), 0u) << help;
  }
  // After "--", "/?" is a file name like any other.
  EXPECT_EQ(RunOnFakeFiles({"--", "/?"}).err, "orvantik-view: File /? not found\n");
  // The message gives the name in capitals, though it was typed in small letters.
  EXPECT_EQ(RunOnFakeFiles({"missing.910"}).err, "orvantik-view: File MISSING.910 not found\n");
  // Options may stand before or after the file name, and "--" lets a name begin with a dash.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"A.910"}, {"--preview", "X81.DAT"}, {"--bytes", "--diff", "A.910", "B.910"},
        {"--", "-odd.900"}, {"T481.DAT", "--bytes"}}) {
    const CommandResult result = RunOnFakeFiles(args);
    EXPECT_EQ(result.exit_code, 0) << args.back() << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_FALSE(result.out.empty());
  }
  // CSV: one table on stdout, every note beside it on stderr.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--csv", "A.910"}, {"--csv", "--preview", "X81.DAT"},
        {"--csv", "--diff", "A.910", "B.910"}}) {
    const CommandResult result = RunOnFakeFiles(args);
    EXPECT_EQ(result.exit_code, 0) << args.back();
    EXPECT_EQ(result.out.rfind("File,Model,Where,Position,Before,After,MHz before,MHz after,Status,"
                               "Warning,Split before,Split after,System,System name,Group name\n", 0),
              0u);
    // A blank line would mean that something besides the one table had reached standard output.
    EXPECT_EQ(result.out.find("\n\n"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(": TK-"), std::string::npos) << result.err;
  }
  const CommandResult quoted = RunOnFakeFiles({"--csv", "--preview", "A,\"B\".910"});
  // A name with a comma or quotes is wrapped in quotes and its own quotes are doubled: A,"B".910
  // becomes "A,""B"".910". The newline in front ties the match to the start of a row.
  EXPECT_NE(quoted.out.find("\n\"A,\"\"B\"\".910\",TK-941,list 0 record 0,616,9A41 flag 06,"),
            std::string::npos)
      << quoted.out;
}

TEST(ViewCommand, ConvertToWritesThePreviewsConversionAndRefusesWhatItCannotDoSafely) {
  g_write_answer = {};
  const CommandResult done = RunOnFakeFiles({"--convert-to", "COPY.910", "A.910"});
  EXPECT_EQ(done.exit_code, 0) << done.err;
  EXPECT_EQ(done.err, "");
  // The expected copy is worked out by calling the recogniser and converter directly on the same
  // bytes, so the command must add nothing of its own.
  const ViewModel model = RecogniseModel("A.910", testkit::Tk941File()).model.value();
  // Stops the test here if nothing was written, since the at() calls below would throw.
  ASSERT_EQ(g_written.size(), 1u);
  EXPECT_EQ(g_written.at("COPY.910").bytes, ConvertCopy(model, "A.910", testkit::Tk941File()).after);
  // Without --force the writer is told not to replace, which leaves it to the writer to answer
  // kExists.
  EXPECT_FALSE(g_written.at("COPY.910").replace);
  EXPECT_EQ(g_asked.at("A.910"), kDiffReadLimit);  // the whole file, not a view's first bytes
  // The counts must agree: 2 entries moving into the band and 1 staying outside make the 3
  // entries.
  EXPECT_EQ(done.out,
            "A.910: TK-941 file (KPG25D), 760 bytes.\n"
            "2 of 3 frequencies move (2 into 902-928 MHz); 1 stays outside the band.\n"
            "moves into band: 2, moves to the band edge: 0, moves outside band: 0,\n"
            "stays in band: 0, stays at the band edge: 0, stays outside band: 1,\n"
            "empty: 0 (3 entries).\n"
            "orvantik would end with: Process Complete\n"
            "Converted copy written to COPY.910 (760 bytes); A.910 is unchanged.\n");
  EXPECT_TRUE(RunOnFakeFiles({"--force", "--convert-to=COPY.910", "A.910"}).exit_code == 0);
  EXPECT_TRUE(g_written.at("COPY.910").replace);
  // With --preview the table is printed as well as the copy written; its first row falls by 33
  // MHz, from 935.0125 to 902.0125.
  const CommandResult with_table = RunOnFakeFiles({"--preview", "--convert-to", "COPY.910", "A.910"});
  EXPECT_NE(with_table.out.find("list 0 record 0  935.0125    902.0125   moves into band"),
            std::string::npos) << with_table.out;

  // The write's answer as its two parts: a WholeWriteResult inside this table
  // makes g++ 12 (Release) take its string for uninitialized where the table
  // is destroyed.
  const struct {
    std::vector<std::string> args;
    // Rows with kNone have a writer that would accept, so there the command itself must refuse
    // before it writes.
    platform::WholeWriteError error;
    const char* reason;
    std::string message;
  } refusals[] = {
      {{"--convert-to", "COPY.910", "A.910"}, platform::WholeWriteError::kExists, "",
       "COPY.910 already exists (--force replaces it); no copy written"},
      {{"--convert-to", "\x1b[2J.910", "A.910"}, platform::WholeWriteError::kExists, "",
       "\\x1B[2J.910 already exists (--force replaces it); no copy written"},
      {{"--convert-to", "COPY.910", "A.910"}, platform::WholeWriteError::kMediumFull, "No space left on device",
       "COPY.910: cannot be written: No space left on device; no copy written"},
      {{"--convert-to", "no/COPY.910", "A.910"}, platform::WholeWriteError::kNoFolder, "",
       "no/COPY.910: no such folder; no copy written"},
      {{"--force", "--convert-to", "A.910", "A.910"}, platform::WholeWriteError::kNone, "",
       "A.910 is A.910 itself: the copy is never written over its original; no copy written"},
      {{"--convert-to", "COPY.910", "OVER.910"}, platform::WholeWriteError::kNone, "",
       "the conversion would stop with the failure report \"Overflow\"; no copy written"},
      {{"--convert-to", "COPY.910", "HUGE.910"}, platform::WholeWriteError::kNone, "",
       "HUGE.910 is 16777217 bytes long, more than any data file (at most 16777216); no copy written"},
  };
  for (const auto& c : refusals) {
    g_write_answer = {c.error, c.reason};
    const CommandResult result = RunOnFakeFiles(c.args);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_EQ(result.err, "orvantik-view: " + c.message + "\n");
    // This tells most in the kNone rows, where any write that got through would have been
    // recorded.
    EXPECT_TRUE(g_written.empty()) << c.message;
  }
  // The answer outlives this test, so success is restored for those that run after it.
  g_write_answer = {};
}

// Every mode reads as far as the conversion reaches, and a comparison sees a
// stray change in a file that is large by mistake.
TEST(ViewCommand, EveryModeReadsAsFarAsTheConversion) {
  RunOnFakeFiles({"A.910"});
  EXPECT_EQ(g_asked.at("A.910"), kDiffReadLimit);
  // Each run starts with g_asked empty, so the value checked next comes from this run and not from
  // the one before.
  RunOnFakeFiles({"--preview", "A.910"});
  EXPECT_EQ(g_asked.at("A.910"), kDiffReadLimit);
  RunOnFakeFiles({"--diff", "A.910", "B.910"});
  EXPECT_EQ(g_asked.at("A.910"), kDiffReadLimit);
  EXPECT_EQ(g_asked.at("B.910"), kDiffReadLimit);
}

}  // namespace
}  // namespace orv::view
