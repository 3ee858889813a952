// Times whole runs of the built program on a typical file and on the largest
// layout of each converter, against the floor of a process start measured in
// the same loop: a static program that only exits (FLOOR_BINARY, built with
// the benchmark), /bin/true, and `orvantik --version`; three passes of it, the
// quietest kept. Counts each run's read and write system calls, the writes to
// the data file itself (one traced run), its largest resident set, and (one
// run under callgrind) the instructions of the whole process.
//
//   orvantik_bench ORVANTIK_BINARY FLOOR_BINARY [RESULTS.md] [RUNS]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/fault_support.h"
#include "testing/scratch_dir.h"
#include "testing/workload_files.h"

namespace {

// The heading of the web page's section of RESULTS.md.
constexpr const char* kWebSection = "## In a web browser";

using orv::testkit::Bytes;
using orv::dat::DatVariant;

// One row of the benchmark. The file name is both where the bytes are written in the work
// directory and the argument the converter gets, so several cases reuse one path. An empty input
// means an empty standard input, not a terminal.
struct Case {
  std::string converter;
  std::string layout;
  std::string file_name;
  Bytes bytes;
  std::string input;  // standard input of the run
  int entries;        // the entries (code words, slots, fields) the converter visits
};

// What one child process cost. A call count of -1 means that its line was not found in
// /proc/<pid>/io, and an exit code of -1 that the process did not exit normally.
struct RunFacts {
  double micros = 0;
  long max_rss_kib = 0;
  long read_calls = 0;
  long write_calls = 0;
  int exit_code = -1;
};

// Truncates first, since cases of different sizes share a file name and a longer earlier file
// would otherwise leave its tail behind.
void WriteWhole(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Finds "key: " and reads the number behind it. For "syscr: 12" the key has 5 characters, so the
// digits start 7 past the match and atol stops at the line end. A missing key gives -1.
long IoField(const std::string& io, const std::string& key) {
  std::size_t at = io.find(key + ": ");
  return at == std::string::npos ? -1 : std::atol(io.c_str() + at + key.size() + 2);
}

// In a forked child: standard input from the input file, output and errors
// to /dev/null, and the run's directory as the working one.
void EnterQuietChild(const std::string& dir, const std::string& input_path) {
  // Opened before chdir, so that a relative path would still be resolved against the parent's
  // directory.
  int in = open(input_path.c_str(), O_RDONLY);
  int null_fd = open("/dev/null", O_WRONLY);
  // Leaves through _exit, here and after a failed exec, so that the child neither flushes its copy
  // of the parent's stream buffers nor runs the parent's exit handlers.
  if (in < 0 || null_fd < 0 || chdir(dir.c_str()) != 0) _exit(120);
  dup2(in, 0);
  dup2(null_fd, 1);
  dup2(null_fd, 2);
}

// Starts the program, waits for it without reaping it (so that its
// /proc/<pid>/io still holds the counts), then reaps it for its resource use.
RunFacts RunOnce(const std::string& binary, const std::string& dir, const std::string& argument,
                 const std::string& input_path) {
  // A null pointer here ends execl's list early, so the program starts with no argument at all
  // rather than with an empty one.
  const char* program_argument = argument.empty() ? nullptr : argument.c_str();
  // The clock starts before fork, so the time covers process creation, exec, the run and its exit,
  // the same for the converter as for the programs it is compared with.
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    EnterQuietChild(dir, input_path);
    execl(binary.c_str(), binary.c_str(), program_argument, static_cast<char*>(nullptr));
    // Reached only when execl failed. The parent then sees exit code 122, which RunPass treats
    // like any other failed run.
    _exit(122);
  }
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  // Taken before /proc is read, which keeps the cost of gathering the counts out of the time.
  auto end = std::chrono::steady_clock::now();
  RunFacts facts;
  facts.micros = std::chrono::duration<double, std::micro>(end - start).count();
  std::ifstream io_file("/proc/" + std::to_string(pid) + "/io");
  std::stringstream io;
  io << io_file.rdbuf();
  facts.read_calls = IoField(io.str(), "syscr");
  facts.write_calls = IoField(io.str(), "syscw");
  int status = 0;
  struct rusage usage {};
  // Reaps the child, after which its /proc entry is gone, so this has to follow the read of the io
  // file. Linux gives ru_maxrss in KiB.
  wait4(pid, &status, 0, &usage);
  facts.max_rss_kib = usage.ru_maxrss;
  facts.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return facts;
}

// Sorts its own copy, because PairedSpread needs the caller's values to stay in loop order. It
// needs at least one value: 31 values give the one at index 15, 30 give the mean of those at 14
// and 15.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The order is part of the contract: each converter has its typical case directly followed by its
// worst, and main walks the list in such pairs to work out the cost of an entry. A new converter
// must add both, in that order.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  auto add = [&](std::string converter, std::string layout, std::string name, Bytes bytes,
                 std::string input, int entries) {
    cases.push_back({std::move(converter), std::move(layout), std::move(name), std::move(bytes),
                     std::move(input), entries});
  };
  using namespace orv::testkit;
  add("TK-431", "typical: 4 blocks, 10 of 40 entries moved", "RADIO.900", Tk431Typical(), "", 40);
  add("TK-431", "worst: 16 blocks, all 160 entries moved", "RADIO.900", Tk431Worst(), "", 160);
  add("TK-941", "typical: 4 lists of 16, half moved", "RADIO.910", Kpg25dTypical(0x9A41), "", 64);
  add("TK-941", "worst: 32 lists of 255, 7140 records moved", "RADIO.910",
      Kpg25dWorst(Tk941WindowCode), "", 32 * 255);
  add("TK-940", "typical: 4 lists of 16, half moved", "RADIO.810", Kpg25dTypical(0x8000), "", 64);
  add("TK-940", "worst: 32 lists of 255, 7140 records raised twice", "RADIO.810",
      Kpg25dWorst(Tk940TwoStepCode), "", 32 * 255);
  // DAT groups count two fields each, so 4 systems of 16 groups make 128 entries. The line feed is
  // the Enter that answers the mode question; without it the run would meet the end of its input
  // there.
  add("KPG49D", "typical: 4 systems of 16, half the fields moved", "RADIO.DAT",
      DatTypical(DatVariant::kKpg49d), "\n", 4 * 16 * 2);
  add("KPG49D", "worst: 32 systems of 255, all 16320 fields moved", "RADIO.DAT",
      DatWorst(DatVariant::kKpg49d), "\n", 32 * 255 * 2);
  add("KPG35D", "typical: 4 systems of 16, half the fields moved", "RADIO.DAT",
      DatTypical(DatVariant::kKpg35d), "\n", 4 * 16 * 2);
  add("KPG35D", "worst: 32 systems of 255, all 16320 fields moved", "RADIO.DAT",
      DatWorst(DatVariant::kKpg35d), "\n", 32 * 255 * 2);
  add("TK-930", "typical: half of the 24 slots moved", "RADIO.B80", Kpg5dGridFile(false, false), "",
      24);
  add("TK-930", "worst: all 24 slots moved", "RADIO.B80", Kpg5dGridFile(false, true), "", 24);
  add("TK-930HD", "typical: half of the 100 slots moved", "RADIO.F80", Kpg5dGridFile(true, false),
      "", 100);
  add("TK-930HD", "worst: full grid, all 100 slots moved", "RADIO.F80", Kpg5dGridFile(true, true), "",
      100);
  return cases;
}

// Names the file system under the data files, since the timed runs include an fsync whose cost
// depends on it. A type not in the list is given as its hexadecimal number.
std::string FileSystemName(const std::string& dir) {
  struct statfs fs {};
  if (statfs(dir.c_str(), &fs) != 0) return "unknown";
  // Unsigned, so that a value with the top bit set, such as 0x9123683E, still matches where the
  // field is a signed 32-bit type.
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53: return "ext2/3/4";
    case 0x01021994: return "tmpfs";
    case 0x794C7630: return "overlayfs";
    case 0x9123683E: return "btrfs";
    case 0x58465342: return "xfs";
    default: {
      char hex[32];
      std::snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(fs.f_type));
      return hex;
    }
  }
}

std::string CpuName() {
  std::ifstream cpu("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpu, line)) {
    // The first processor stands for all of them. The value begins two characters past the colon,
    // behind the space; a machine whose cpuinfo has no such line gives "unknown".
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// The load when the run began: other work on the machine shows in the times.
std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  // The first word stays empty when the file cannot be read.
  return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Writes made to the data file itself, counted in one traced run (-1 where
// this machine does not let a process be traced).
long DataFileWrites(const Case& c) {
  // Runs in a scratch directory of its own with a fresh copy of the file, so it neither depends on
  // nor disturbs the timed runs' directory.
  orv::testkit::ScratchDir dir;
  dir.Write(c.file_name, c.bytes);
  orv::testkit::DataFileCalls calls(c.file_name);
  auto run = orv::testkit::RunTraced(dir, {c.file_name}, c.input, [&](const orv::testkit::TraceStep& step) {
    calls.Note(step);
    return 0;
  });
  if (!run) return -1;
  return static_cast<long>(calls.writes.size());
}

std::string Met(bool met) { return met ? "" : " (missed)"; }

// The instructions of one whole run (the dynamic loader and exit included) as
// callgrind counts them: unlike the times, they do not move with the load of
// the machine. -1 where valgrind is not installed or the run did not finish.
long long CallgrindInstructions(const std::string& dir, const std::vector<std::string>& command,
                                const std::string& input_path) {
  // A file left by the previous call is removed first; a run that wrote none then yields -1
  // instead of the earlier total.
  const std::string out_file = dir + "/callgrind.out";
  std::filesystem::remove(out_file);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    EnterQuietChild(dir, input_path);
    std::vector<std::string> words = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so the list must be complete before they are
    // taken: a later insertion could move the strings. execvp needs the closing null pointer.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp("valgrind", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Valgrind passes on the exit code of the program it runs, so a failed conversion gives -1 just
  // as a missing valgrind (127) does.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  std::ifstream out(out_file);
  std::string line;
  long long total = -1;
  while (std::getline(out, line)) {
    // Either line carries the total, and the last one found wins. atoll stops after the first
    // number, which is the instruction count.
    if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0) {
      total = std::atoll(line.c_str() + line.find(' ') + 1);
    }
  }
  return total;
}

std::string Count(long long value) {
  if (value < 0) return "n/a";
  // Built front to back: inserting the commas into the string trips g++ 12's
  // -Wrestrict in a Release build.
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t at = 0; at < digits.size(); ++at) {
    // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before index 1
    // (6 left) and one before index 4 (3 left), giving 1,234,567. The test on at keeps 123456 from
    // starting with a comma.
    if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
    grouped += digits[at];
  }
  return grouped;
}

// One row's times over the loops of one pass.
struct RowTimes {
  // The three lists run in step: index i in each is from the same loop, which PairedSpread relies
  // on.
  std::vector<double> run, true_times, floor_times;
  long max_rss = 0;
  RunFacts last{};
  // The ratio of two medians, not the median of the paired ratios, so one slow run on either side
  // hardly moves it.
  double Ratio() const { return Median(run) / Median(true_times); }
  // The ratios of each run to the /bin/true of its own loop.
  std::pair<double, double> PairedSpread() const {
    // Needs at least one run; main never asks for fewer than 30.
    double low = run[0] / true_times[0], high = low;
    for (std::size_t i = 1; i < run.size(); ++i) {
      low = std::min(low, run[i] / true_times[i]);
      high = std::max(high, run[i] / true_times[i]);
    }
    return {low, high};
  }
};

// One pass of the benchmark: every row, and `orvantik --version` in every loop.
struct Pass {
  // The rows stand in the order of the cases. The version, /bin/true and floor times gather the
  // loops of all rows: with 14 cases and 31 runs, 434 values each.
  std::string load_at_start;
  std::vector<RowTimes> rows;
  std::vector<double> version, true_times, floor_times;
  long version_rss = 0, version_reads = 0, version_writes = 0;
  // The quietest pass is the one whose /bin/true ran fastest.
  double TrueMedian() const { return Median(true_times); }
};

// Runs the four programs in turn within each loop rather than in four separate blocks, so that a
// change in the machine's load falls on all of them alike and their ratios stay comparable.
Pass RunPass(const std::vector<Case>& cases, const std::string& binary, const std::string& floor_binary,
             const std::string& dir, const std::string& input_empty, const std::string& input_enter,
             int runs) {
  Pass pass;
  pass.load_at_start = LoadAverage();
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file_name;
    RowTimes row;
    for (int i = 0; i < runs; ++i) {
      WriteWhole(path, c.bytes);  // every run converts the same file
      RunFacts f = RunOnce(floor_binary, dir, "", input_empty);
      RunFacts t = RunOnce("/bin/true", dir, "", input_empty);
      RunFacts v = RunOnce(binary, dir, "--version", input_empty);
      RunFacts b = RunOnce(binary, dir, c.file_name, c.input.empty() ? input_empty : input_enter);
      // One failure ends the whole benchmark: a run that stopped early would look fast and pull
      // the median down.
      if (b.exit_code != 0 || v.exit_code != 0 || f.exit_code != 0 || t.exit_code != 0) {
        throw std::runtime_error(c.converter + " " + c.layout + ": exit code " +
                                 std::to_string(b.exit_code));
      }
      row.floor_times.push_back(f.micros);
      row.true_times.push_back(t.micros);
      row.run.push_back(b.micros);
      // The same times go into the row and the pass: the row compares a converter with its own
      // loops, while the pass medians choose the quietest pass and judge --version.
      pass.floor_times.push_back(f.micros);
      pass.true_times.push_back(t.micros);
      pass.version.push_back(v.micros);
      // Memory keeps the largest value of any run, because its target is a ceiling; the call
      // counts are simply those of the last run.
      row.max_rss = std::max(row.max_rss, b.max_rss_kib);
      pass.version_rss = std::max(pass.version_rss, v.max_rss_kib);
      pass.version_reads = v.read_calls;
      pass.version_writes = v.write_calls;
      row.last = b;
    }
    pass.rows.push_back(std::move(row));
    // Progress goes to standard error, which leaves only the report on standard output.
    std::cerr << "." << std::flush;
  }
  std::cerr << "\n";
  return pass;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: orvantik_bench ORVANTIK_BINARY FLOOR_BINARY [RESULTS.md] [RUNS]\n";
    return 2;
  }
  // Made absolute because each child changes to the work directory before exec, where a relative
  // path would no longer lead to the program.
  const std::string binary = std::filesystem::absolute(argv[1]).string();
  const std::string floor_binary = std::filesystem::absolute(argv[2]).string();
  const std::string results = argc > 3 ? argv[3] : "";
  // At least 30 runs, also when the argument is not a number, as atoi then gives 0. The default of
  // 31 is odd, so a row's median is a time that was really measured.
  const int runs = argc > 4 ? std::max(30, std::atoi(argv[4])) : 31;
  constexpr int kPasses = 3;

  std::string dir = (std::filesystem::temp_directory_path() / "orvantik-bench-XXXXXX").string();
  // Lets the caller choose the disk to measure on, since the default temporary directory may be
  // held in memory.
  if (const char* work = std::getenv("ORVANTIK_BENCH_DIR")) {
    dir = (std::filesystem::absolute(work) / "orvantik-bench-XXXXXX").string();
  }
  // mkdtemp replaces the six X in place, so dir holds the real name from here on.
  if (!mkdtemp(dir.data())) {
    std::cerr << "cannot make a work directory\n";
    return 2;
  }
  const std::string input_empty = dir + "/input-empty";
  const std::string input_enter = dir + "/input-enter";
  WriteWhole(input_empty, {});
  WriteWhole(input_enter, {'\n'});
  const std::vector<Case> cases = Cases();

  std::vector<Pass> passes;
  try {
    for (int p = 0; p < kPasses; ++p) {
      passes.push_back(RunPass(cases, binary, floor_binary, dir, input_empty, input_enter, runs));
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  // On a tie the earlier pass is kept.
  std::size_t quietest = 0;
  for (std::size_t p = 1; p < passes.size(); ++p) {
    if (passes[p].TrueMedian() < passes[quietest].TrueMedian()) quietest = p;
  }
  const Pass& pass = passes[quietest];

  constexpr long kRssTargetKib = 2048;
  constexpr double kRatioTarget = 1.4;
  std::ostringstream table;
  table << "| Converter | Layout | Bytes | Entries | Instructions | Run median (us) | /bin/true median (us) | "
           "Floor median (us) | Ratio to /bin/true | Paired min | Paired max | Other passes | "
           "Ratio to floor | Max RSS (KiB) | read calls | write calls | data file writes |\n"
        << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  bool all_met = true;
  std::vector<long long> row_instructions;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Index i means the same case in every pass, since RunPass adds its rows in the order of the
    // cases.
    const RowTimes& row = pass.rows[i];
    const double ratio = row.Ratio();
    const bool met = ratio <= kRatioTarget && row.max_rss <= kRssTargetKib;
    all_met = all_met && met;
    const auto [low, high] = row.PairedSpread();
    std::string others;
    for (std::size_t p = 0; p < passes.size(); ++p) {
      if (p == quietest) continue;
      others += (others.empty() ? "" : ", ") + Fixed(passes[p].rows[i].Ratio(), 2);
    }
    const std::string path = dir + "/" + c.file_name;
    // The last timed run left the file converted, so callgrind needs a fresh copy to count the
    // same work. Instructions and file writes are taken once per case, not once per pass.
    WriteWhole(path, c.bytes);
    const long long instructions = CallgrindInstructions(
        dir, {binary, c.file_name}, c.input.empty() ? input_empty : input_enter);
    const long file_writes = DataFileWrites(c);
    row_instructions.push_back(instructions);
    table << "| " << c.converter << " | " << c.layout << " | " << c.bytes.size() << " | " << c.entries
          << " | " << Count(instructions) << " | " << Fixed(Median(row.run), 0) << " | "
          << Fixed(Median(row.true_times), 0) << " | " << Fixed(Median(row.floor_times), 0) << " | "
          << Fixed(ratio, 2) << Met(ratio <= kRatioTarget) << " | " << Fixed(low, 2) << " | "
          << Fixed(high, 2) << " | " << others << " | "
          << Fixed(Median(row.run) / Median(row.floor_times), 2) << " | " << row.max_rss
          << Met(row.max_rss <= kRssTargetKib) << " | " << row.last.read_calls << " | "
          << row.last.write_calls << " | "
          << (file_writes < 0 ? std::string("n/a") : std::to_string(file_writes)) << " |\n";
  }
  // What one more entry costs: the typical and the worst file of a converter
  // differ in little else.
  std::string per_entry;
  // Subtracting the typical file's count from the worst's cancels the cost of starting and
  // exiting. For TK-431 the difference is spread over 160 - 40 = 120 entries. A pair with a count
  // of -1 is left out.
  for (std::size_t i = 0; i + 1 < cases.size(); i += 2) {
    const int more = cases[i + 1].entries - cases[i].entries;
    if (more <= 0 || row_instructions[i] < 0 || row_instructions[i + 1] < 0) continue;
    per_entry += (per_entry.empty() ? " " : "; ") + cases[i].converter + " " +
                 Fixed(static_cast<double>(row_instructions[i + 1] - row_instructions[i]) / more, 1);
  }
  table << "\nInstructions per entry, from the typical to the worst file:" << per_entry << ".\n";
  const long long version_instructions = CallgrindInstructions(dir, {binary, "--version"}, input_empty);
  const long long true_instructions = CallgrindInstructions(dir, {"/bin/true"}, input_empty);
  const double version_ratio = Median(pass.version) / Median(pass.true_times);
  // Only times and memory decide the verdict; a figure shown as n/a never counts as missed.
  all_met = all_met && version_ratio <= 1.0 && pass.version_rss <= kRssTargetKib;
  table << "\n`orvantik --version` in every loop: median " << Fixed(Median(pass.version), 0)
        << " us, /bin/true " << Fixed(Median(pass.true_times), 0) << " us, the floor "
        << Fixed(Median(pass.floor_times), 0) << " us; ratio to /bin/true " << Fixed(version_ratio, 2)
        << Met(version_ratio <= 1.0) << " (target 1.0), to the floor "
        << Fixed(Median(pass.version) / Median(pass.floor_times), 2) << "; max RSS "
        << pass.version_rss << " KiB, " << pass.version_reads << " read and " << pass.version_writes
        << " write calls; " << Count(version_instructions) << " instructions (/bin/true "
        << Count(true_instructions) << ").\n";
  table << "\n" << (all_met ? "Every target met." : "Not every target met: see the figures marked (missed).")
        << " Targets: `orvantik --version` within 1.0 times /bin/true, every file's whole run "
           "(fsync included) within "
        << Fixed(kRatioTarget, 1) << " times; resident memory at most 2 MiB.\n";

  struct utsname machine {};
  uname(&machine);
  char date[64];
  std::time_t now = std::time(nullptr);
  // gmtime, to agree with the "UTC" in the format.
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::string loads;
  for (std::size_t p = 0; p < passes.size(); ++p) {
    loads += (p == 0 ? "" : "; ") + std::string(p == quietest ? "**" : "") + passes[p].load_at_start +
             (p == quietest ? "**" : "");
  }
  // Put together while the work directory still exists, because FileSystemName has to look it up.
  std::ostringstream report;
  report << "# Benchmark results\n\n"
         << "Last run: " << date << ", " << kPasses << " passes of " << runs << " runs per row.\n\n"
         << "Machine: " << CpuName() << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " CPUs, "
         << machine.sysname << " " << machine.release << " " << machine.machine
         << "; data files on " << FileSystemName(dir) << "; load average at the start of each pass "
         << loads << " (the pass shown in bold).\n\n"
         << "Each loop starts, one after the other: the floor (a static program that only exits, "
            "built with the benchmark), /bin/true, `orvantik --version`, and the run itself on a "
            "fresh copy of the file. The whole benchmark runs three times over; the table is the "
            "quietest pass (the one whose /bin/true median was lowest), with the ratios of the "
            "other two passes beside it. Each row: the instructions of one whole run as callgrind "
            "counts them (the dynamic loader included; they do not move with the machine's load), "
            "the median wall time of the whole run (start to exit, the fsync of the file included) "
            "and of the floor and /bin/true in the same loops, the ratio of the medians, the "
            "smallest and largest ratio of a run to the /bin/true of its own loop, the largest "
            "resident set of any run, the read and write system calls of the last run (all of the "
            "process, console output included, as /proc/<pid>/io counts them), and the writes made "
            "to the data file itself (counted in one more, traced, run). Standard output goes to "
            "/dev/null; DAT runs answer the mode question with Enter.\n\n"
         << table.str();
  std::cout << report.str();
  std::filesystem::remove_all(dir);
  if (!results.empty()) {
    // The web page's section (bench/run-web-bench) stays as its own run left it.
    std::string web;
    {
      // Read before the file is opened for writing below, which empties it. The section is taken
      // from its heading to the end of the file. A missing file or heading leaves web empty.
      std::ifstream in(results, std::ios::binary);
      std::stringstream kept;
      kept << in.rdbuf();
      const std::size_t at = kept.str().find(kWebSection);
      // The line feed makes the blank line before the heading. Blank lines do not pile up over
      // repeated runs, since everything ahead of the heading is dropped.
      if (at != std::string::npos) web = "\n" + kept.str().substr(at);
    }
    std::ofstream out(results, std::ios::trunc);
    out << report.str() << web;
  }
  // The exit code tells that the benchmark ran; missed targets show only in the report.
  return 0;
}
