// Times whole runs of the built program on a typical file and on the largest
// layout of each converter, against the floor of a process start measured in
// the same loop: a static program that only exits (FLOOR_BINARY, built with
// the benchmark), /bin/true, and `orvantik --version`. Counts each run's read
// and write system calls, the writes to the data file itself (one traced run),
// and its largest resident set.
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

struct Case {
  std::string converter;
  std::string layout;
  std::string file_name;
  Bytes bytes;
  std::string input;  // standard input of the run
  double target;      // the ratio to /bin/true that the run must stay within
};

struct RunFacts {
  double micros = 0;
  long max_rss_kib = 0;
  long read_calls = 0;
  long write_calls = 0;
  int exit_code = -1;
};

void WriteWhole(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

long IoField(const std::string& io, const std::string& key) {
  std::size_t at = io.find(key + ": ");
  return at == std::string::npos ? -1 : std::atol(io.c_str() + at + key.size() + 2);
}

// Starts the program, waits for it without reaping it (so that its
// /proc/<pid>/io still holds the counts), then reaps it for its resource use.
RunFacts RunOnce(const std::string& binary, const std::string& dir, const std::string& argument,
                 const std::string& input_path) {
  const char* program_argument = argument.empty() ? nullptr : argument.c_str();
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = open(input_path.c_str(), O_RDONLY);
    int null_fd = open("/dev/null", O_WRONLY);
    if (in < 0 || null_fd < 0 || chdir(dir.c_str()) != 0) _exit(120);
    dup2(in, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    execl(binary.c_str(), binary.c_str(), program_argument, static_cast<char*>(nullptr));
    _exit(122);
  }
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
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
  wait4(pid, &status, 0, &usage);
  facts.max_rss_kib = usage.ru_maxrss;
  facts.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return facts;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  auto add = [&](std::string converter, std::string layout, std::string name, Bytes bytes,
                 std::string input, double target) {
    cases.push_back({std::move(converter), std::move(layout), std::move(name), std::move(bytes),
                     std::move(input), target});
  };
  using namespace orv::testkit;
  add("TK-431", "typical: 4 blocks, 10 of 40 entries moved", "RADIO.900", Tk431Typical(), "", 1.4);
  add("TK-431", "worst: 16 blocks, all 160 entries moved", "RADIO.900", Tk431Worst(), "", 2);
  add("TK-941", "typical: 4 lists of 16, half moved", "RADIO.910", Kpg25dTypical(0x9A41), "", 1.4);
  add("TK-941", "worst: 32 lists of 255, 7140 records moved", "RADIO.910",
      Kpg25dWorst(Tk941WindowCode), "", 2);
  add("TK-940", "typical: 4 lists of 16, half moved", "RADIO.810", Kpg25dTypical(0x8000), "", 1.4);
  add("TK-940", "worst: 32 lists of 255, 7140 records raised twice", "RADIO.810",
      Kpg25dWorst(Tk940TwoStepCode), "", 2);
  add("KPG49D", "typical: 4 systems of 16, half the fields moved", "RADIO.DAT",
      DatTypical(DatVariant::kKpg49d), "\n", 1.4);
  add("KPG49D", "worst: 32 systems of 255, all 16320 fields moved", "RADIO.DAT",
      DatWorst(DatVariant::kKpg49d), "\n", 2);
  add("KPG35D", "typical: 4 systems of 16, half the fields moved", "RADIO.DAT",
      DatTypical(DatVariant::kKpg35d), "\n", 1.4);
  add("KPG35D", "worst: 32 systems of 255, all 16320 fields moved", "RADIO.DAT",
      DatWorst(DatVariant::kKpg35d), "\n", 2);
  add("TK-930", "typical: half of the 24 slots moved", "RADIO.B80", Kpg5dGridFile(false, false), "",
      1.4);
  add("TK-930", "worst: all 24 slots moved", "RADIO.B80", Kpg5dGridFile(false, true), "", 2);
  add("TK-930HD", "typical: half of the 100 slots moved", "RADIO.F80", Kpg5dGridFile(true, false),
      "", 1.4);
  add("TK-930HD", "worst: full grid, all 100 slots moved", "RADIO.F80", Kpg5dGridFile(true, true), "",
      2);
  return cases;
}

std::string FileSystemName(const std::string& dir) {
  struct statfs fs {};
  if (statfs(dir.c_str(), &fs) != 0) return "unknown";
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
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// The load when the run began: other work on the machine shows in the times.
std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: orvantik_bench ORVANTIK_BINARY FLOOR_BINARY [RESULTS.md] [RUNS]\n";
    return 2;
  }
  const std::string binary = std::filesystem::absolute(argv[1]).string();
  const std::string floor_binary = std::filesystem::absolute(argv[2]).string();
  const std::string true_binary = "/bin/true";
  const std::string results = argc > 3 ? argv[3] : "";
  const int runs = argc > 4 ? std::max(30, std::atoi(argv[4])) : 31;
  const std::string load_at_start = LoadAverage();

  std::string dir = (std::filesystem::temp_directory_path() / "orvantik-bench-XXXXXX").string();
  if (const char* work = std::getenv("ORVANTIK_BENCH_DIR")) {
    dir = (std::filesystem::absolute(work) / "orvantik-bench-XXXXXX").string();
  }
  if (!mkdtemp(dir.data())) {
    std::cerr << "cannot make a work directory\n";
    return 2;
  }
  const std::string input_empty = dir + "/input-empty";
  const std::string input_enter = dir + "/input-enter";
  WriteWhole(input_empty, {});
  WriteWhole(input_enter, {'\n'});

  constexpr long kRssTargetKib = 2048;
  std::ostringstream table;
  table << "| Converter | Layout | Bytes | Run median (us) | /bin/true median (us) | Floor median (us) | "
           "Ratio to /bin/true | Target | Ratio to floor | Max RSS (KiB) | read calls | write calls | "
           "data file writes |\n"
        << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  std::vector<double> all_version, all_true, all_floor;
  long version_rss = 0, version_reads = 0, version_writes = 0;
  bool all_met = true;
  for (const Case& c : Cases()) {
    const std::string path = dir + "/" + c.file_name;
    std::vector<double> batch, floor_times, true_times;
    RunFacts last{};
    long max_rss = 0;
    for (int i = 0; i < runs; ++i) {
      WriteWhole(path, c.bytes);  // every run converts the same file
      RunFacts f = RunOnce(floor_binary, dir, "", input_empty);
      RunFacts t = RunOnce(true_binary, dir, "", input_empty);
      RunFacts v = RunOnce(binary, dir, "--version", input_empty);
      RunFacts b = RunOnce(binary, dir, c.file_name, c.input.empty() ? input_empty : input_enter);
      if (b.exit_code != 0 || v.exit_code != 0 || f.exit_code != 0 || t.exit_code != 0) {
        std::cerr << c.converter << " " << c.layout << ": exit code " << b.exit_code << "\n";
        return 1;
      }
      floor_times.push_back(f.micros);
      true_times.push_back(t.micros);
      batch.push_back(b.micros);
      all_floor.push_back(f.micros);
      all_true.push_back(t.micros);
      all_version.push_back(v.micros);
      max_rss = std::max(max_rss, b.max_rss_kib);
      version_rss = std::max(version_rss, v.max_rss_kib);
      version_reads = v.read_calls;
      version_writes = v.write_calls;
      last = b;
    }
    const double ratio = Median(batch) / Median(true_times);
    const bool met = ratio <= c.target && max_rss <= kRssTargetKib;
    all_met = all_met && met;
    const long file_writes = DataFileWrites(c);
    table << "| " << c.converter << " | " << c.layout << " | " << c.bytes.size() << " | "
          << Fixed(Median(batch), 0) << " | " << Fixed(Median(true_times), 0) << " | "
          << Fixed(Median(floor_times), 0) << " | " << Fixed(ratio, 2) << Met(ratio <= c.target) << " | "
          << Fixed(c.target, 1) << " | " << Fixed(Median(batch) / Median(floor_times), 2) << " | "
          << max_rss << Met(max_rss <= kRssTargetKib) << " | " << last.read_calls << " | "
          << last.write_calls << " | " << (file_writes < 0 ? std::string("n/a") : std::to_string(file_writes))
          << " |\n";
    std::cerr << "." << std::flush;
  }
  std::cerr << "\n";
  const double version_ratio = Median(all_version) / Median(all_true);
  all_met = all_met && version_ratio <= 1.0 && version_rss <= kRssTargetKib;
  table << "\n`orvantik --version` in every loop: median " << Fixed(Median(all_version), 0)
        << " us, /bin/true " << Fixed(Median(all_true), 0) << " us, the floor "
        << Fixed(Median(all_floor), 0) << " us; ratio to /bin/true " << Fixed(version_ratio, 2)
        << Met(version_ratio <= 1.0) << " (target 1.0), to the floor "
        << Fixed(Median(all_version) / Median(all_floor), 2) << "; max RSS " << version_rss << " KiB, "
        << version_reads << " read and " << version_writes << " write calls.\n";
  table << "\n" << (all_met ? "Every target met." : "Not every target met: see the figures marked (missed).")
        << " Targets: `orvantik --version` within 1.0 times /bin/true, a typical file's whole run "
           "(fsync included) within 1.4 times, the largest layout of every converter within 2.0 "
           "times; resident memory at most 2 MiB.\n";

  struct utsname machine {};
  uname(&machine);
  char date[64];
  std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::ostringstream report;
  report << "# Benchmark results\n\n"
         << "Last run: " << date << ", " << runs << " runs per row.\n\n"
         << "Machine: " << CpuName() << ", " << sysconf(_SC_NPROCESSORS_ONLN) << " CPUs, "
         << machine.sysname << " " << machine.release << " " << machine.machine
         << "; data files on " << FileSystemName(dir) << "; load average at the start "
         << load_at_start << ".\n\n"
         << "Each loop starts, one after the other: the floor (a static program that only exits, "
            "built with the benchmark), /bin/true, `orvantik --version`, and the run itself on a "
            "fresh copy of the file. Each row: the median wall time of the whole run (start to "
            "exit, the fsync of the file included) and of the floor and /bin/true in the same "
            "loops, the ratios of the medians, the largest resident set of any run, the read and "
            "write system calls of the last run (all of the process, console output included, as "
            "/proc/<pid>/io counts them), and the writes made to the data file itself (counted in "
            "one more, traced, run). Standard output goes to /dev/null; DAT runs answer the mode "
            "question with Enter.\n\n"
         << table.str();
  std::cout << report.str();
  std::filesystem::remove_all(dir);
  if (!results.empty()) {
    // The web page's section (bench/run-web-bench) stays as its own run left it.
    std::string web;
    {
      std::ifstream in(results, std::ios::binary);
      std::stringstream kept;
      kept << in.rdbuf();
      const std::size_t at = kept.str().find(kWebSection);
      if (at != std::string::npos) web = "\n" + kept.str().substr(at);
    }
    std::ofstream out(results, std::ios::trunc);
    out << report.str() << web;
  }
  return 0;
}
