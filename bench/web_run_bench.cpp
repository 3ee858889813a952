// The web page's run over memory, built natively: the same code the page runs
// as WebAssembly (web/page_run.cpp), timed as a loop of many runs on the
// largest layout of each converter, so that bench/web_bench.py can set the
// WebAssembly against it. Also writes those files for the other timings.
//
//   orvantik_web_bench DIR RUNS
// writes DIR/files/NAME for each case and prints one JSON line per case: the
// name, the bytes, the input (replies each ended by a line feed) and the
// microseconds a run takes (the median of 7 loops of RUNS runs).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/one_file_folder.h"
#include "testing/workload_files.h"
#include "web/page_run.h"

namespace {

using orv::dat::DatVariant;
using orv::testkit::Bytes;

struct Case {
  std::string name;
  Bytes bytes;
  std::string input;
};

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '"' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvantik_web_bench DIR RUNS\n";
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::absolute(argv[1]);
  const int runs = std::max(1, std::atoi(argv[2]));
  using namespace orv::testkit;
  // A Tunedit session on the largest DAT layouts: the last system's group of
  // the highest number that the file holds, its two frequencies typed in.
  auto tunedit = [](const std::string& name, const Bytes& bytes) {
    orv::platform::EnterOneFileFolder(std::filesystem::current_path().string(), name, bytes);
    for (int group = 240; group >= 1; --group) {
      const std::string start = "E\n32\n" + std::to_string(group) + "\n";
      if (orv::web::RunForPage(name, bytes, start, true).out.find("Current Freq.") != std::string::npos) {
        return start + "R\n903.5\nT\n904.25\nQ\n0\n";
      }
    }
    return std::string("E\n0\n");
  };
  std::filesystem::create_directories(dir / "files");
  std::filesystem::create_directories(dir / "probe");
  std::filesystem::current_path(dir / "probe");
  const Bytes big49 = DatWorst(DatVariant::kKpg49d);
  const Bytes big35 = DatWorst(DatVariant::kKpg35d);
  const std::vector<Case> cases = {
      {"BIG.900", Tk431Worst(), ""},
      {"BIG.910", Kpg25dWorst(Tk941WindowCode), ""},
      {"BIG.810", Kpg25dWorst(Tk940TwoStepCode), ""},
      {"BIG49.DAT", big49, "\n"},
      {"BIG49.DAT", big49, tunedit("BIG49.DAT", big49)},
      {"BIG35.DAT", big35, "\n"},
      {"BIG35.DAT", big35, tunedit("BIG35.DAT", big35)},
      {"BIG.B80", Kpg5dGridFile(false, true), ""},
      {"BIG.F80", Kpg5dGridFile(true, true), ""},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "files" / c.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    if (!orv::platform::EnterOneFileFolder((dir / "folder").string(), c.name, c.bytes)) {
      std::cerr << "orvantik_web_bench: cannot make the folder for " << c.name << "\n";
      return 1;
    }
    std::vector<double> loops;
    std::size_t shown = 0;  // kept, so that no run is left out
    for (int loop = 0; loop < 7; ++loop) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < runs; ++i) {
        shown += orv::web::RunForPage(c.name, c.bytes, c.input, true).out.size();
      }
      const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
      loops.push_back(took.count() / runs);
    }
    std::sort(loops.begin(), loops.end());
    std::cout << "{\"name\": " << Json(c.name) << ", \"bytes\": " << c.bytes.size()
              << ", \"input\": " << Json(c.input) << ", \"native_us\": " << loops[3]
              << ", \"shown\": " << shown / static_cast<std::size_t>(7 * runs) << "}\n";
  }
  std::filesystem::current_path(dir);
  std::filesystem::remove_all(dir / "folder");
  std::filesystem::remove_all(dir / "probe");
  return 0;
}
