// orvantik-view through the built binaries: on a file of every model, what the
// preview says the conversion does is what orvantik then writes, and neither a
// view nor a preview changes the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "testing/csv_reader.h"
#include "testing/program_runner.h"
#include "testing/view_files.h"

namespace orv::testkit {
namespace {

using testkit::CsvRow;
using testkit::CsvTable;
using testkit::CsvTables;
using testkit::ModelFile;

// The binary comes from ViewProgramUnderTest() instead of being fixed here, so the same tests can
// run against whichever viewer it names. The options default to an ordinary run; only the
// read-only test passes its own.
ProgramRun RunView(const ScratchDir& dir, const std::vector<std::string>& args,
                   const RunOptions& options = {}) {
  return RunBinary(ViewProgramUnderTest(), dir, args, options);
}

// A file's bytes together with its modification time to the nanosecond. Comparing all three fields
// catches a rewrite that puts the same bytes back, which comparing contents alone would miss.
struct Stamp {
  Bytes bytes;
  std::int64_t seconds = 0;
  long nanoseconds = 0;
  friend bool operator==(const Stamp&, const Stamp&) = default;
};

// The checks here are EXPECT because gtest's ASSERT needs a function that returns void. A failed
// stat is therefore reported under the file's name, and the stamp then carries a zero time.
Stamp StampOf(const ScratchDir& dir, const std::string& name) {
  struct stat st {};
  EXPECT_EQ(stat(dir.PathOf(name).c_str(), &st), 0) << name;
  return {dir.Read(name), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The entry rows of a table (not the bytes outside the entries).
std::vector<CsvRow> EntryRows(const CsvTable& table) {
  std::vector<CsvRow> rows;
  for (const CsvRow& row : table) {
    // The test goes by the text of the Status column, so this string must stay the same as the one
    // the viewer prints for such rows.
    if (row.at("Status") != "outside the entries") rows.push_back(row);
  }
  return rows;
}

// The one table of a CSV run (its notes go to stderr).
CsvTable CsvOf(const ProgramRun& run) {
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::vector<CsvTable> tables = CsvTables(run.out);
  // A run that prints no table, or several, fails here, yet the function still returns. With no
  // table the caller gets an empty one, so tables[0] is never read from an empty vector.
  EXPECT_EQ(tables.size(), 1u) << run.out;
  return tables.empty() ? CsvTable{} : tables[0];
}

// The name must contain a dot: without one rfind gives npos and substr throws. TKX81.DAT gives
// ".DAT", so its copy becomes COPY.DAT and is still taken for the same kind of file.
std::string Extension(const std::string& name) { return name.substr(name.rfind('.')); }

// Independent of the viewer's own code: the first entry of each file, read by hand.
const std::map<std::string, std::pair<std::string, std::string>> kFirstEntryMhz = {
    {"RADIO.900", {"935.0125", "902.0125"}}, {"RADIO.910", {"935.0125", "902.0125"}},
    {"RADIO.810", {"851.0000", "902.0000"}}, {"RADIO.B80", {"851.0125", "902.0125"}},
    {"RADIO.F80", {"861.0000", "919.0000"}}, {"TKX81.DAT", {"935.5125", "927.5125"}},
    {"TK481.DAT", {"935.5125", "927.5125"}},
};

// Three tables are set side by side for each model: the view of the original, the preview, and the
// view of a copy that orvantik really converted. The preview's before columns must match the first
// and its after columns the last, row by row.
TEST(ViewProgram, PreviewOfEveryModelIsWhatOrvantikWritesAndTheFileStaysUntouched) {
  for (const ModelFile& file : testkit::EveryModelFile()) {
    SCOPED_TRACE(file.name);
    ScratchDir dir;
    dir.Write(file.name, file.bytes);
    // The time is set far in the past so that a write during the test, which would stamp the file
    // with the current time, cannot go unnoticed.
    dir.SetModified(file.name, 1'000'000'000);
    const Stamp untouched = StampOf(dir, file.name);

    const CsvTable view = CsvOf(RunView(dir, {"--csv", file.name}));
    const ProgramRun preview_run = RunView(dir, {"--csv", "--preview", file.name});
    const CsvTable preview = CsvOf(preview_run);
    // The text form of the preview is run here for its exit code and for the stamp check that
    // follows; its wording is tested separately below.
    EXPECT_EQ(RunView(dir, {"--preview", file.name}).exit_code, 0);
    EXPECT_EQ(StampOf(dir, file.name), untouched);

    // The real conversion, on a copy.
    const std::string copy = "COPY" + Extension(file.name);
    dir.Write(copy, file.bytes);
    RunOptions batch;
    batch.input = "\n";  // DAT files: the batch
    ASSERT_EQ(RunProgram(dir, {copy}, batch).exit_code, 0);
    const Bytes converted = dir.Read(copy);
    // A plain view shows the present contents under "Before", so for the converted copy that
    // column holds what the preview must have announced under "After".
    const CsvTable view_of_converted = CsvOf(RunView(dir, {"--csv", copy}));

    const std::vector<CsvRow> before = EntryRows(view);
    const std::vector<CsvRow> after = EntryRows(view_of_converted);
    const std::vector<CsvRow> changes = EntryRows(preview);
    // EntryRows drops the rows outside the entries, so equal sizes mean that the preview had none
    // of them.
    EXPECT_EQ(changes.size(), preview.size()) << "no byte outside the entries changes";
    ASSERT_FALSE(changes.empty());
    // These sizes are asserted, not just expected, because the loop below uses one index for all
    // three tables.
    ASSERT_EQ(before.size(), changes.size());
    ASSERT_EQ(after.size(), changes.size());
    std::vector<CsvRow> changed;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].at("Where"), before[i].at("Where"));
      EXPECT_EQ(changes[i].at("Position"), before[i].at("Position"));
      EXPECT_EQ(changes[i].at("Before"), before[i].at("Before")) << changes[i].at("Where");
      EXPECT_EQ(changes[i].at("MHz before"), before[i].at("MHz before")) << changes[i].at("Where");
      EXPECT_EQ(changes[i].at("After"), after[i].at("Before")) << changes[i].at("Where");
      EXPECT_EQ(changes[i].at("MHz after"), after[i].at("MHz before")) << changes[i].at("Where");
      EXPECT_EQ(before[i].at("After"), "");
      EXPECT_EQ(changes[i].at("File"), file.name);
      // Kept for the diff check below. The stored values are compared, not the MHz columns, so a
      // row is left out only when its stored value stays as it was.
      if (changes[i].at("Before") != changes[i].at("After")) changed.push_back(changes[i]);
    }
    // The lookup throws for a name the table lacks, so a model added to EveryModelFile also needs
    // its first entry in kFirstEntryMhz.
    EXPECT_EQ(changes[0].at("MHz before"), kFirstEntryMhz.at(file.name).first);
    EXPECT_EQ(changes[0].at("MHz after"), kFirstEntryMhz.at(file.name).second);
    // 851.0000 MHz lands on 902.0000: half its channel lies below the band.
    EXPECT_EQ(changes[0].at("Status"),
              file.name == "RADIO.810" ? "moves to the band edge" : "moves into band");

    // The copy kept before converting against the converted file: the entries
    // the preview showed changing, and nothing outside them.
    const CsvTable diff = CsvOf(RunView(dir, {"--csv", "--diff", file.name, copy}));
    const std::vector<CsvRow> differing = EntryRows(diff);
    ASSERT_EQ(differing.size(), changed.size());
    // The whole diff has as many rows as its entry rows, so no row for bytes outside the entries
    // is hidden among them.
    ASSERT_EQ(diff.size(), changed.size());
    for (std::size_t i = 0; i < changed.size(); ++i) {
      CsvRow expected = changed[i];
      expected["File"] = copy;  // the file the rows show after the change
      EXPECT_EQ(differing[i], expected);
    }
    // Some conversions lengthen a file that is shorter than its layout. The preview must then name
    // both sizes on standard error, since standard output holds the CSV table.
    if (converted.size() > file.bytes.size()) {
      const std::string grows = "The conversion would lengthen the file from " +
                                std::to_string(file.bytes.size()) + " to " +
                                std::to_string(converted.size()) + " bytes.\n";
      EXPECT_NE(preview_run.err.find(grows), std::string::npos) << preview_run.err;
      // A warning, and still a view that exits 0.
      EXPECT_NE(preview_run.err.find("Warning: " + file.name + " is shorter than its layout expects"),
                std::string::npos)
          << preview_run.err;
    }
    // Checked once more, because the diff has read the original since the last check.
    EXPECT_EQ(StampOf(dir, file.name), untouched);
  }
}

// The texts are compared whole, so a change in wording, wrapping or column width shows up here.
// The three records cover two different shifts, 935.0125 down by 33 MHz and 939.0000 down by 13,
// and one frequency, 940.0000, that does not move.
TEST(ViewProgram, PreviewNextToTheConversionAsTheUserSeesIt) {
  ScratchDir dir;
  dir.Write("RADIO.910", testkit::Tk941File());
  const ProgramRun preview = RunView(dir, {"--preview", "RADIO.910"});
  EXPECT_EQ(preview.exit_code, 0);
  EXPECT_EQ(preview.out,
            "RADIO.910: TK-941 file (KPG25D), 760 bytes.\n"
            "2 of 3 frequencies move (2 into 902-928 MHz); 1 stays outside the band. The\n"
            "warnings are marked below.\n"
            "What the conversion would change (the file is not changed):\n"
            "\n"
            "   Where            MHz before  MHz after  Status\n"
            "   list 0 record 0  935.0125    902.0125   moves into band\n"
            "   list 0 record 1  939.0000    926.0000   moves into band\n"
            "!  list 0 record 2  940.0000    940.0000   stays outside band\n"
            "\n"
            "moves into band: 2, moves to the band edge: 0, moves outside band: 0,\n"
            "stays in band: 0, stays at the band edge: 0, stays outside band: 1,\n"
            "empty: 0 (3 entries).\n"
            "orvantik would end with: Process Complete\n");
  // The stored values agree with the MHz columns: 9A41 is 39489 and 8FF1 is 36849, a difference of
  // 2640 steps of 12.5 kHz, which is the 33 MHz from 935.0125 to 902.0125.
  const ProgramRun with_bytes = RunView(dir, {"--bytes", "--preview", "RADIO.910"});
  EXPECT_NE(with_bytes.out.find(
                "   Where            Position  Before        After         MHz before  MHz after  Status\n"
                "   list 0 record 0  616       9A41 flag 06  8FF1 flag 04  935.0125    902.0125   moves into band\n"),
            std::string::npos)
      << with_bytes.out;

  // orvantik converts RADIO.910 in place, so the same bytes are written under a second name to
  // give the diff its before side. Record 2 keeps its value and so is counted among the 3 entries
  // but not listed.
  dir.Write("BACKUP.910", testkit::Tk941File());
  ASSERT_EQ(RunProgram(dir, {"RADIO.910"}).exit_code, 0);
  const ProgramRun diff = RunView(dir, {"--diff", "BACKUP.910", "RADIO.910"});
  EXPECT_EQ(diff.exit_code, 0);
  EXPECT_EQ(diff.out,
            "BACKUP.910 (before) and RADIO.910 (after): TK-941 files (KPG25D), 760 and 760\n"
            "bytes.\n"
            "\n"
            "Where            MHz before  MHz after  Status\n"
            "list 0 record 0  935.0125    902.0125   moves into band\n"
            "list 0 record 1  939.0000    926.0000   moves into band\n"
            "\n"
            "2 of 3 entries differ.\n"
            "No byte outside the entries differs.\n");
}

// Run by a user who may not write the file, the viewer still shows everything.
TEST(ViewProgram, ReadOnlyFileIsPreviewedWithoutWriteAccess) {
  ScratchDir dir;
  OpenDirToAll(dir);
  dir.Write("radio.dat", testkit::Kpg49dFile());
  // Mode 0444 alone proves nothing when the tests run as root, who may write regardless of it; the
  // unprivileged option below makes the mode count.
  ASSERT_EQ(chmod(dir.PathOf("radio.dat").c_str(), 0444), 0);
  const Stamp untouched = StampOf(dir, "radio.dat");
  RunOptions options;
  options.unprivileged = true;
  // The file is radio.dat and the argument RADIO.DAT, so this also checks that a name is found
  // whatever its case.
  const ProgramRun run = RunView(dir, {"--preview", "RADIO.DAT"}, options);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The closing message is matched letter for letter, its spelling and double space included.
  EXPECT_NE(run.out.find("orvantik would end with: Proccessing Complete.  4 Chanage(s) made."),
            std::string::npos)
      << run.out;
  EXPECT_EQ(StampOf(dir, "radio.dat"), untouched);
}

// Exit code 1 stands for a file that cannot be shown and 2 for a command line that cannot be
// understood. In both cases the message goes to standard error and standard output stays empty.
// The files a.900 and b.900 do not exist, so their case also shows that the count of names is
// judged before the files are looked for.
TEST(ViewProgram, ErrorsAndExitCodes) {
  ScratchDir dir;
  dir.WriteText("notes.txt", "hello");
  dir.Write(".hidden.900", testkit::Tk431File());
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  } cases[] = {
      {{"missing.910"}, 1, "orvantik-view: File MISSING.910 not found\n"},
      // A hidden file is no data file to orvantik either: "File .HIDDEN.900 not found".
      {{".hidden.900"}, 1, "orvantik-view: File .HIDDEN.900 not found\n"},
      {{"*.900"}, 1, "orvantik-view: *.900: Bad file name\n"},
      {{"a.900", "b.900"}, 2,
       "orvantik-view: too many files: one FILE is needed and 2 were given\nTry 'orvantik-view --help'.\n"},
      {{"--preview", "notes.txt"}, 1,
       "orvantik-view: notes.txt: not a radio data file orvantik knows (by its extension)\n"},
      {{"--frob", "x.910"}, 2, "orvantik-view: unknown option '--frob'\nTry 'orvantik-view --help'.\n"},
      {{}, 2, "orvantik-view: one FILE is needed\nTry 'orvantik-view --help'.\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunView(dir, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  for (const std::string help : {"--help", "/?"}) {
    const ProgramRun run = RunView(dir, {help});
    EXPECT_EQ(run.exit_code, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the usage line.
    EXPECT_EQ(run.out.rfind("Usage: orvantik-view", 0), 0u);
    std::size_t start = 0;
    // Each pass measures one line without its newline, so a line of exactly 80 characters still
    // passes.
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LE(end - start, 80u) << run.out.substr(start, end - start);
    }
  }
  // None of the runs above may leave a file behind.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{".hidden.900", "notes.txt"}));
}

// orvantik-view in the directory with standard output arranged by the test
// (a full disk, a pipe nobody reads) and standard error kept in a file.
ProgramRun RunViewArranged(const ScratchDir& dir, const std::vector<std::string>& args,
                           const std::function<void()>& arrange_output) {
  // Standard error is kept in a folder of its own, so that the tests can list the names in dir
  // without finding it there.
  ScratchDir errors;
  const std::string err_path = errors.PathOf("err");
  std::vector<std::string> storage;
  // The arguments are prepared before the fork, and storage stays in scope until the exec so that
  // the pointers in argv remain valid.
  std::vector<char*> argv = Argv(ViewProgramUnderTest(), args, storage);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_in = open("/dev/null", O_RDONLY);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Codes 120 and 122 mark a child that could not be set up or could not start the viewer. They
    // differ from the codes the tests expect, 1 and 3, so such a failure is not taken for the
    // viewer's answer.
    if (null_in < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(120);
    dup2(null_in, 0);
    dup2(err, 2);
    // Called in the child, so the test program's own standard output is left alone.
    arrange_output();
    execv(argv[0], argv.data());
    // _exit rather than exit: the child holds a copy of the test program's unflushed buffers and
    // exit handlers, and must neither write the one nor run the other.
    _exit(122);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramRun run;
  // A viewer ended by a signal gives -1. One killed by SIGPIPE at the readerless pipe would
  // therefore fail the test, which wants an ordinary exit with a message. run.out stays empty, as
  // the output is not captured.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = errors.ReadText("err");
  return run;
}

// Standard output that takes nothing: every mode says so on standard error
// and exits 1; a converted copy that is written but whose report is lost
// exits 3, the copy whole in its place.
TEST(ViewProgram, StandardOutputThatTakesNothingIsToldAndIsNoSuccess) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    std::string reason;  // the Linux words
  } outputs[] = {
      {"/dev/full", StdoutToFullDisk, "No space left on device"},
      {"a pipe whose reader is gone", StdoutToReaderlessPipe, "Broken pipe"},
  };
  const std::vector<std::vector<std::string>> modes = {
      {"RADIO.910"}, {"--csv", "RADIO.910"}, {"--help"}, {"--version"}, {"--preview", "RADIO.910"}};
  const std::string prefix = "orvantik-view: standard output: ";
  // The last line of standard error (a CSV run puts its notes before it);
  // the Windows programs give the system's own words.
  auto expect_told = [&](const std::string& err, const std::string& reason) {
    // An ASSERT in this lambda leaves only the lambda; the test itself goes on with the next mode.
    ASSERT_FALSE(err.empty());
    ASSERT_EQ(err.back(), '\n');
    // The search starts before the final newline, so it finds the end of the line before the last.
    // In "a\nb\n", of size 4, it starts at 2, finds 1, and the last line is "b\n". With a single
    // line nothing is found and the whole text is taken.
    const std::size_t start = err.rfind('\n', err.size() - 2);
    const std::string last = err.substr(start == std::string::npos ? 0 : start + 1);
    if (DrivesOtherPrograms()) {
      EXPECT_EQ(last.rfind(prefix, 0), 0u) << err;
      // The extra 1 is the newline, so some reason must follow the prefix.
      EXPECT_GT(last.size(), prefix.size() + 1) << err;
    } else {
      EXPECT_EQ(last, prefix + reason + "\n");
    }
  };
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.what);
    for (const std::vector<std::string>& args : modes) {
      SCOPED_TRACE(args[0]);
      ScratchDir dir;
      dir.Write("RADIO.910", testkit::Tk941File());
      const ProgramRun run = RunViewArranged(dir, args, output.arrange);
      EXPECT_EQ(run.exit_code, 1);
      expect_told(run.err, output.reason);
    }
    ScratchDir dir;
    dir.Write("RADIO.910", testkit::Tk941File());
    const ProgramRun run =
        RunViewArranged(dir, {"--convert-to", "COPY.910", "RADIO.910"}, output.arrange);
    EXPECT_EQ(run.exit_code, 3);
    expect_told(run.err, output.reason);
    // The same copy made with a working standard output, to compare with: losing the report must
    // not change a byte of the copy.
    ScratchDir reference;
    reference.Write("RADIO.910", testkit::Tk941File());
    ASSERT_EQ(RunView(reference, {"--convert-to", "COPY.910", "RADIO.910"}).exit_code, 0);
    EXPECT_EQ(dir.Read("COPY.910"), reference.Read("COPY.910"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"COPY.910", "RADIO.910"}));
  }
}

// A KPG49D system far into a file longer than 64 KiB whose pointer ends the
// run with "Overflow": the preview says what orvantik then does.
TEST(ViewProgram, PreviewOfAnOverflowPast64KibSaysWhatOrvantikDoes) {
  Bytes bytes = DatFileBuilder(dat::DatVariant::kKpg49d)
                    .System(1, 100, 1)
                    .Field(1, 0, dat::FrequencyField::kRx, {0x50, 0x12, 0x55, 0x93})
                    .Bytes();
  // 70000 is past 65536, which leaves room for records that cross that limit inside the file.
  bytes.resize(70'000, 0);
  // System 2 at pointer FE00: its records reach past position 65536.
  bytes[DatPointerLowAt(2) - 1] = 0x00;
  // The Dat...At helpers count positions from 1, hence the -1 for each index. FE00 is 65024, only
  // 512 below 65536, and the 20 groups set next carry the system across it.
  bytes[DatPointerHighAt(2) - 1] = 0xFE;
  bytes[DatGroupCountAt(dat::DatVariant::kKpg49d, 2, DatBaseOf(0xFE00)) - 1] = 20;
  ScratchDir dir;
  dir.Write("RADIO.DAT", bytes);
  const ProgramRun preview = RunView(dir, {"--preview", "RADIO.DAT"});
  EXPECT_EQ(preview.exit_code, 0) << preview.err;
  // System 1 comes before the overflow, so its change must still appear in the preview.
  EXPECT_NE(preview.out.find("group 0  935.5125   927.5125  empty      empty"),
            std::string::npos)
      << preview.out;
  EXPECT_NE(preview.out.find("system 2 (pointer FE00): orvantik stops here with the failure report "
                             "\"Overflow\""),
            std::string::npos)
      << preview.out;
  EXPECT_NE(preview.out.find("orvantik would stop with the failure report \"Overflow\" and exit code 255: only\n"
                             "the changes shown above would be made"),
            std::string::npos)
      << preview.out;
  EXPECT_EQ(preview.out.find("File not supported"), std::string::npos) << preview.out;

  RunOptions batch;
  batch.input = "\n";
  const ProgramRun run = RunProgram(dir, {"RADIO.DAT"}, batch);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_NE(run.out.find("Overflow"), std::string::npos);
  // The expected file is built by hand from the original. The field's bytes 50 12 55 93 read from
  // last to first as 935.51250 MHz; 927.51250 is 50 12 75 92, so only the third and fourth bytes
  // change. Comparing the whole file shows that the stop left everything else alone.
  Bytes converted = bytes;
  converted[DatFieldByteAt(DatBaseOf(100), 0, dat::FrequencyField::kRx, 3) - 1] = 0x75;
  converted[DatFieldByteAt(DatBaseOf(100), 0, dat::FrequencyField::kRx, 4) - 1] = 0x92;
  EXPECT_EQ(dir.Read("RADIO.DAT"), converted);
}

// The count of entries reads right for one entry as for many.
TEST(ViewProgram, CountsOneEntryAsOneEntry) {
  Bytes one = Kpg25dFile(760, kViewFiller);
  SetKpg25dList(one, 0, 0x6850, 1);
  // The same record as the first one in the preview test above: 9A41 with flag 06 is 935.0125 MHz,
  // hence the one entry outside the band.
  SetKpg25dRecord(one, 616, 0x9A41, 0x06);
  ScratchDir dir;
  dir.Write("ONE.910", one);
  dir.Write("THREE.910", Tk941File());
  const ProgramRun run = RunView(dir, {"ONE.910"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string last_line =
      "\n1 entry (in band: 0, at the band edge: 0, outside band: 1, empty: 0).\n";
  // Asserted first, because with a shorter output the subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(run.out.size(), last_line.size()) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - last_line.size()), last_line) << run.out;
  const std::string preview = RunView(dir, {"--preview", "ONE.910"}).out;
  EXPECT_NE(preview.find(" (1 entry).\n"), std::string::npos) << preview;
  const std::string many = RunView(dir, {"THREE.910"}).out;
  // The leading newline ties the count to the start of a line, so that a number merely ending in 3
  // would not match.
  EXPECT_NE(many.find("\n3 entries (in band: 0, at the band edge: 0, outside band: 3, empty: 0).\n"),
            std::string::npos)
      << many;
}

}  // namespace
}  // namespace orv::testkit
