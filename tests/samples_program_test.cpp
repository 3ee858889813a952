// The bundled samples: samples/ holds exactly what samples/make_samples.cpp
// writes, and each sample converts to the end as the README says.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "testing/program_runner.h"

namespace orv::testkit {
namespace {

// A file that cannot be opened gives empty Bytes, not an error, so a caller for whom that matters
// has to check.
Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of samples/ that the generator writes (all but its own source).
std::vector<std::string> BundledNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ORVANTIK_SAMPLES_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name != "make_samples.cpp") names.push_back(name);
  }
  // directory_iterator promises no order, and the comparison with dir.Names() goes position by
  // position.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Samples, BundledFilesAreWhatTheGeneratorWrites) {
  ScratchDir dir;
  const ProgramRun run = RunBinary(ORVANTIK_MAKE_SAMPLES_BINARY, dir, {"."});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Comparing whole lists catches both a sample missing from samples/ and a stray file there;
  // being an EXPECT, it still lets the bytes be compared.
  EXPECT_EQ(dir.Names(), BundledNames());
  for (const std::string& name : dir.Names()) {
    EXPECT_EQ(dir.Read(name), ReadFile(std::filesystem::path(ORVANTIK_SAMPLES_DIR) / name))
        << name << " differs from what orvantik_make_samples writes";
  }
}

TEST(Samples, EachSampleConvertsToItsCompletionLine) {
  // Every batch converter ends with "Process Complete" but the DAT ones,
  // which count their changes.
  const std::map<std::string, std::string> counted = {
      {"kpg49d.dat", "Proccessing Complete.  8 Chanage(s) made.\n"},
      {"kpg35d.dat", "Proccessing Complete. 8 Change(s) made.\n"},
  };
  struct Case {
    std::string name;
    std::string completion;
  };
  std::vector<Case> cases;
  for (const std::string& name : BundledNames()) {
    if (name == "README") continue;
    const auto count = counted.find(name);
    cases.push_back({name, count != counted.end() ? count->second : "Process Complete\n"});
  }
  for (const Case& c : cases) {
    ScratchDir dir;
    const Bytes sample = ReadFile(std::filesystem::path(ORVANTIK_SAMPLES_DIR) / c.name);
    ASSERT_FALSE(sample.empty()) << c.name;
    dir.Write(c.name, sample);
    RunOptions options;
    options.input = "\n";  // the DAT mode question: the batch
    const ProgramRun run = RunProgram(dir, {c.name}, options);
    EXPECT_EQ(run.exit_code, 0) << c.name;
    ASSERT_GE(run.out.size(), c.completion.size()) << c.name;
    EXPECT_EQ(run.out.substr(run.out.size() - c.completion.size()), c.completion) << c.name;
    EXPECT_NE(dir.Read(c.name), sample) << c.name << " is not changed by its conversion";
  }
}

}  // namespace
}  // namespace orv::testkit
