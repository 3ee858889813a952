// A file of several gigabytes named by mistake (or a real data file grown by
// a fault): no layout reaches past 64 KiB, so the run reads no more of it
// than of a small file (at the open and again after a reply), holds no more
// memory, and changes only what the rules say, leaving the file as long (and
// as sparse) as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fuzz/model_file.h"
#include "testing/fault_support.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;

constexpr std::int64_t kHugeSize = 5LL * 1024 * 1024 * 1024;  // past 32 bits

struct Kind {
  std::string what;
  std::string name;
  Bytes bytes;
  std::string input;
  std::function<fuzz::ModelOutcome(const Bytes&)> model;
  int loads = 1;  // the first 64 KiB are read at the open and again after each reply
};

struct Measured {
  TracedRun run;
  std::uint64_t read_bytes;
  int reads;
};

// Peak memory of two runs of the same program differs by up to about 640 KiB
// when other processes load the machine; holding even a small part of a
// 5 GiB file would be far more.
constexpr long kRssMarginKib = 8 * 1024;

std::optional<Measured> Measure(const ScratchDir& dir, const Kind& kind) {
  DataFileCalls calls(kind.name);
  auto run = RunTraced(dir, {kind.name}, kind.input, [&](const TraceStep& step) {
    calls.Note(step);
    return 0;
  });
  if (!run) return std::nullopt;
  return Measured{*run, calls.read_bytes, calls.reads};
}

TEST(FaultHugeFile, MultiGigabyteFileCostsWhatASmallOneCosts) {
  const Kind kinds[] = {
      {"TK-431", "RADIO.900", testkit::Tk431Typical(), "", fuzz::ModelTk431},
      {"TK-941", "RADIO.910", testkit::Kpg25dTypical(0x9A41), "", fuzz::ModelTk941},
      {"KPG49D", "RADIO.DAT", testkit::DatTypical(DatVariant::kKpg49d), "\n", fuzz::ModelDatBatch, 2},
      {"TK-930HD", "RADIO.F80", testkit::Kpg5dGridFile(true, false), "",
       [](const Bytes& b) { return fuzz::ModelTk930(b, true); }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    ScratchDir small_dir;
    small_dir.Write(kind.name, kind.bytes);
    auto small = Measure(small_dir, kind);
    if (!small) GTEST_SKIP() << NoTraceReason();

    ScratchDir dir;
    dir.Write(kind.name, kind.bytes);
    if (truncate(dir.PathOf(kind.name).c_str(), kHugeSize) != 0) {
      GTEST_SKIP() << "no sparse file of 5 GiB here";
    }
    auto huge = Measure(dir, kind);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->run.out, small->run.out);
    EXPECT_EQ(huge->run.exit_code, 0);
    EXPECT_LE(huge->read_bytes, kind.loads * 64u * 1024) << "no layout reaches past 64 KiB";
    EXPECT_EQ(huge->reads, small->reads) << "as many reads as of the small file";
    EXPECT_LT(huge->run.max_rss_kib, small->run.max_rss_kib + kRssMarginKib);

    struct stat st {};
    ASSERT_EQ(stat(dir.PathOf(kind.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, kHugeSize);
    EXPECT_LT(st.st_blocks * 512, 16 * 1024 * 1024) << "the file stays sparse";
    // The first bytes are converted as in the small file.
    Bytes head(kind.bytes.size());
    {
      std::FILE* f = std::fopen(dir.PathOf(kind.name).c_str(), "rb");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(std::fread(head.data(), 1, head.size(), f), head.size());
      std::fclose(f);
    }
    EXPECT_EQ(head, kind.model(kind.bytes).bytes);
    EXPECT_EQ(head, small_dir.Read(kind.name));
  }
}

}  // namespace
}  // namespace orv::testkit
