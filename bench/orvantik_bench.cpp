// Times whole runs of the built program on a typical file and on the largest
// layout of each converter, against `orvantik --version` started in the same
// loop (the same process start, no work), and counts the run's read and write
// system calls and its largest resident set.
//
//   orvantik_bench ORVANTIK_BINARY [RESULTS.md] [RUNS]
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

#include "testing/workload_files.h"

namespace {

using orv::testkit::Bytes;
using orv::dat::DatVariant;

struct Case {
  std::string converter;
  std::string layout;
  std::string file_name;
  Bytes bytes;
  std::string input;  // standard input of the run
  double target;      // the ratio to the --version floor that the run must stay within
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
    execl(binary.c_str(), "orvantik", argument.c_str(), static_cast<char*>(nullptr));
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
  add("TK-431", "typical: 4 blocks, 10 of 40 entries moved", "RADIO.900", Tk431Typical(), "", 1.5);
  add("TK-431", "worst: 16 blocks, all 160 entries moved", "RADIO.900", Tk431Worst(), "", 5);
  add("TK-941", "typical: 4 lists of 16, half moved", "RADIO.910", Kpg25dTypical(0x9A41), "", 1.5);
  add("TK-941", "worst: 32 lists of 255, 7140 records moved", "RADIO.910",
      Kpg25dWorst(Tk941WindowCode), "", 5);
  add("TK-940", "typical: 4 lists of 16, half moved", "RADIO.810", Kpg25dTypical(0x8000), "", 1.5);
  add("TK-940", "worst: 32 lists of 255, 7140 records raised twice", "RADIO.810",
      Kpg25dWorst(Tk940TwoStepCode), "", 5);
  add("KPG49D", "typical: 4 systems of 16, half the fields moved", "RADIO.DAT",
      DatTypical(DatVariant::kKpg49d), "\n", 1.5);
  add("KPG49D", "worst: 32 systems of 255, all 16320 fields moved", "RADIO.DAT",
      DatWorst(DatVariant::kKpg49d), "\n", 5);
  add("KPG35D", "typical: 4 systems of 16, half the fields moved", "RADIO.DAT",
      DatTypical(DatVariant::kKpg35d), "\n", 1.5);
  add("KPG35D", "worst: 32 systems of 255, all 16320 fields moved", "RADIO.DAT",
      DatWorst(DatVariant::kKpg35d), "\n", 5);
  add("TK-930", "typical: half of the 24 slots moved", "RADIO.B80", Kpg5dGridFile(false, false), "",
      1.5);
  add("TK-930", "worst: all 24 slots moved", "RADIO.B80", Kpg5dGridFile(false, true), "", 5);
  add("TK-930HD", "typical: half of the 100 slots moved", "RADIO.F80", Kpg5dGridFile(true, false),
      "", 1.5);
  add("TK-930HD", "worst: full grid, all 100 slots moved", "RADIO.F80", Kpg5dGridFile(true, true), "",
      5);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: orvantik_bench ORVANTIK_BINARY [RESULTS.md] [RUNS]\n";
    return 2;
  }
  const std::string binary = std::filesystem::absolute(argv[1]).string();
  const std::string results = argc > 2 ? argv[2] : "";
  const int runs = argc > 3 ? std::max(30, std::atoi(argv[3])) : 31;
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

  std::ostringstream table;
  table << "| Converter | Layout | Bytes | Batch median (us) | --version median (us) | Ratio | "
           "Target | Max RSS (KiB) | read calls | write calls |\n"
        << "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  long version_reads = 0, version_writes = 0, version_rss = 0;
  std::vector<double> all_version;
  bool all_met = true;
  // Per converter: the typical row's median and write calls, to price one write.
  std::string previous_converter;
  double previous_median = 0;
  long previous_writes = 0;
  std::ostringstream write_cost;
  for (const Case& c : Cases()) {
    const std::string path = dir + "/" + c.file_name;
    std::vector<double> batch, version;
    RunFacts last{};
    long max_rss = 0;
    for (int i = 0; i < runs; ++i) {
      WriteWhole(path, c.bytes);  // every run converts the same file
      RunFacts v = RunOnce(binary, dir, "--version", input_empty);
      RunFacts b = RunOnce(binary, dir, c.file_name, c.input.empty() ? input_empty : input_enter);
      if (b.exit_code != 0) {
        std::cerr << c.converter << " " << c.layout << ": exit code " << b.exit_code << "\n";
        return 1;
      }
      version.push_back(v.micros);
      batch.push_back(b.micros);
      all_version.push_back(v.micros);
      max_rss = std::max(max_rss, b.max_rss_kib);
      version_rss = std::max(version_rss, v.max_rss_kib);
      version_reads = v.read_calls;
      version_writes = v.write_calls;
      last = b;
    }
    const double ratio = Median(batch) / Median(version);
    const bool met = ratio <= c.target && max_rss < 4096;
    all_met = all_met && met;
    table << "| " << c.converter << " | " << c.layout << " | " << c.bytes.size() << " | "
          << Fixed(Median(batch), 0) << " | " << Fixed(Median(version), 0) << " | "
          << Fixed(ratio, 2) << (met ? "" : " (missed)") << " | " << Fixed(c.target, 1) << " | "
          << max_rss << " | " << last.read_calls << " | " << last.write_calls << " |\n";
    if (c.converter == previous_converter && last.write_calls - previous_writes >= 100) {
      write_cost << (write_cost.tellp() > 0 ? ", " : "") << c.converter << " "
                 << Fixed((Median(batch) - previous_median) / (last.write_calls - previous_writes), 2);
    }
    previous_converter = c.converter;
    previous_median = Median(batch);
    previous_writes = last.write_calls;
    std::cerr << "." << std::flush;
  }
  std::cerr << "\n";
  table << "\n" << (all_met ? "Every target met." : "Not every target met: see the rows marked (missed).")
        << " Targets: typical files within 1.5 times the --version floor, the largest layouts "
           "within 5 times; resident memory under 4 MiB.\n";
  table << "\nTime a further write call costs (the largest layout's median less the typical "
           "one's, over the difference in write calls), in us: "
        << write_cost.str() << ". Each entry that changes is one write, made when the entry is "
           "done (nothing is held back past it), so the largest layouts cost that many writes.\n";
  table << "\n`orvantik --version` alone: median " << Fixed(Median(all_version), 0)
        << " us over all loops, max RSS " << version_rss << " KiB, " << version_reads
        << " read and " << version_writes << " write calls.\n";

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
         << "Each row: the median wall time of a whole run (start to exit, the flush of the file "
            "to the medium included) on a fresh copy of the file, divided by the median of "
            "`orvantik --version` started in the same loop; the largest resident set of any run; "
            "the read and write system calls of the last run (all of the process, the loader's "
            "included, as /proc/<pid>/io counts them). Standard output goes to /dev/null; DAT "
            "runs answer the mode question with Enter.\n\n"
         << table.str();
  std::cout << report.str();
  std::filesystem::remove_all(dir);
  if (!results.empty()) {
    std::ofstream out(results, std::ios::trunc);
    out << report.str();
  }
  return 0;
}
