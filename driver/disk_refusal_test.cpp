// Every call of the disk file refused in turn, on this platform's own disk
// file (the POSIX one here, the Windows one under wine): whichever call the
// medium refuses or takes only part of, the file ends as it was, or wholly
// converted, or (Tunedit) with the entries accepted before, or (a damaged
// file) converted up to the damage, and the report and the error stream say
// which.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "runtime/memory_run.h"
#include "testing/dat_file.h"
#include "testing/kpg25d_file.h"
#include "testing/refusing_store.h"
#include "testing/scratch_dir.h"
#include "testing/workload_files.h"

namespace orv::testkit {
namespace {

using dat::DatVariant;

struct Case {
  std::string what;
  std::string name;
  Bytes bytes;
  std::vector<std::string> replies;
  std::vector<std::string> first_entry_replies;  // Tunedit: the session ended after its first entry
};

Bytes Tk941FarApart() {
  Bytes bytes = Kpg25dFile(34000, Varying(11, 5));
  SetKpg25dList(bytes, 0, 0x6850, 2);
  SetKpg25dRecord(bytes, 616, 0x9A41, 0x00);
  SetKpg25dList(bytes, 31, 0x7F00, 1);  // far from list 0
  SetKpg25dRecord(bytes, 0x7F00 - 0x6850 + 616, 0x9B00, 0x06);
  return bytes;
}

std::vector<Case> Cases() {
  Bytes tk930hd = Kpg5dGridFile(true, true);
  tk930hd.resize(900);  // the grid reaches past the end: the run lengthens it
  return {
      {"TK-930HD cut short", "RADIO.F80", tk930hd, {}, {}},
      {"TK-941, changes far apart", "RADIO.910", Tk941FarApart(), {}, {}},
      {"KPG49D batch", "RADIO.DAT", DatTypical(DatVariant::kKpg49d), {""}, {}},
      {"Tunedit, two entries", "RADIO.DAT", TuneditFile(),
       {"e", "3", "20", "R", "927.5", "T", "927.5", "q", "0"}, {"e", "3", "20", "R", "927.5", "q", "0"}},
      {"TK-941 damaged after list 0", "RADIO.910", OverflowingTk941(), {}, {}},
  };
}

MemoryRunResult RunCase(const Case& c, const ByteStoreOpener& opener, std::vector<std::string> replies) {
  return RunOnStore(opener, std::move(replies),
                    [&](Run& run) { RunModelRoutine(run, ModelCodeForName(c.name), c.name); });
}

// The same run over memory, nothing refused: what the file is once converted.
MemoryRunResult Reference(const Case& c, std::vector<std::string> replies) {
  MemoryFile file{c.bytes};
  MemoryRunResult result =
      RunCase(c, [&file](const std::string&) { return OpenMemoryStore(file); }, std::move(replies));
  result.bytes = file.bytes;
  return result;
}

std::vector<Refusal> EveryRefusal() {
  std::vector<Refusal> all;
  for (StoreCall call : {StoreCall::kRead, StoreCall::kWrite, StoreCall::kReserve, StoreCall::kTruncate,
                         StoreCall::kSync, StoreCall::kClose}) {
    for (int nth = 1; nth <= 3; ++nth) all.push_back({call, nth, StoreError::kDeviceIo});
  }
  all.push_back({StoreCall::kWrite, 1, StoreError::kMediumFull});
  for (std::size_t taken : {1u, 100u}) all.push_back({StoreCall::kWrite, 1, StoreError::kMediumFull, taken});
  return all;
}

std::string Named(const Refusal& r) {
  static const char* const kCalls[] = {"read", "write", "reserve", "truncate", "sync", "close"};
  return std::string(kCalls[static_cast<int>(r.call)]) + " " + std::to_string(r.nth) +
         (r.taken > 0 ? " taking " + std::to_string(r.taken) : "") +
         (r.error == StoreError::kMediumFull ? " (full)" : "");
}

TEST(DiskRefusals, EveryRefusedCallLeavesTheFileAsItWasConvertedOrAsTheReportSays) {
  for (const Case& c : Cases()) {
    const MemoryRunResult converted = Reference(c, c.replies);
    ASSERT_NE(converted.bytes, c.bytes) << c.what;
    const bool damaged = converted.failure.has_value();
    Bytes first_entry;
    if (!c.first_entry_replies.empty()) first_entry = Reference(c, c.first_entry_replies).bytes;
    bool left_as_it_was = false, first_entry_only = false;
    for (const Refusal& refusal : EveryRefusal()) {
      SCOPED_TRACE(c.what + ", " + Named(refusal));
      ScratchDir dir;
      dir.Write(c.name, c.bytes);
      const std::string path = dir.PathOf(c.name);
      MemoryRunResult run = RunCase(
          c,
          [&](const std::string&) {
            return std::make_unique<RefusingStore>(OpenDiskStore(path), std::vector<Refusal>{refusal});
          },
          c.replies);
      const Bytes after = dir.Read(c.name);
      const std::string aside = run.failure ? run.failure->aside : "";
      if (after == converted.bytes) {
        // Converted (up to the damage): the run went through, or only its
        // close failed once the changes were on the medium.
        if (run.failure && !(damaged && run.failure->text == converted.failure->text)) {
          EXPECT_EQ(run.failure->where.site, place::kDataFileClose.site) << run.failure->text;
          EXPECT_EQ(aside, c.name + ": the changes had already reached the medium");
        }
        if (!damaged && !run.failure) {
          EXPECT_NE(run.screen.find("Complete"), std::string::npos);
        }
      } else if (after == c.bytes) {
        left_as_it_was = true;
        ASSERT_TRUE(run.failure) << "the file was left alone without a word";
        EXPECT_EQ(run.screen.find("Complete"), std::string::npos) << run.screen;
        if (!aside.empty()) {
          EXPECT_EQ(aside, c.name + ": the file was left as it was before the conversion");
        }
      } else {
        ASSERT_FALSE(first_entry.empty()) << "the file is neither as it was nor converted";
        EXPECT_EQ(after, first_entry);
        first_entry_only = true;
        ASSERT_TRUE(run.failure);
        EXPECT_EQ(aside, c.name + ": the file was left as it was before this entry (the entries accepted "
                                  "before it stay)");
      }
    }
    EXPECT_TRUE(left_as_it_was) << c.what << ": no refusal reached the file's write";
    EXPECT_EQ(first_entry_only, !first_entry.empty()) << c.what;
  }
}

}  // namespace
}  // namespace orv::testkit
