#include "dat/dat_routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat/dat_layout.h"
#include "testing/dat_file.h"
#include "testing/dat_run.h"
#include "testing/faulty_file.h"

namespace orv::dat {
namespace {

using testkit::DatFileBuilder;
using testkit::RunDat;

// The routine's own prompt ends at the full stop; the question mark and the blank are added by the
// console when it asks.
constexpr std::string_view kModeQuestion =
    "To enter Tunedit mode enter E, For Normal batch Hit Enter.? ";
constexpr std::string_view kKpg49dLine = "Proccessing data file for TK-x81 built using KPG49D..\n";
constexpr std::string_view kKpg35dLine = "Proccessing data file for TK-481 built using KPG35D..\n";

// One group at 935.5125 MHz RX in the variant's own encoding, so that a batch
// shows by changing it and Tunedit (left at once) by leaving it.
std::vector<std::uint8_t> OneGroupFile(DatVariant variant) {
  DatFileBuilder file(variant);
  file.System(1, 200, 1).GroupNumber(1, 0, 1);
  // Bytes run from the lowest up: 93551250 units of 10 Hz and 09355125 units of 100 Hz are both
  // 935.5125 MHz.
  file.Field(1, 0, FrequencyField::kRx,
             variant == DatVariant::kKpg49d ? testkit::FieldBytes{0x50, 0x12, 0x55, 0x93}
                                            : testkit::FieldBytes{0x25, 0x51, 0x35, 0x09});
  return file.Bytes();
}

TEST(DatRoutine, SignatureAtPositionsFourAndFiveChoosesThePackage) {
  struct Case {
    DatVariant variant;
    std::string_view announcement;
    std::string_view completion;
  };
  // The two batches word their last line differently, blanks included, so each case carries its
  // own text.
  const Case cases[] = {
      {DatVariant::kKpg49d, kKpg49dLine, "Proccessing Complete.  1 Chanage(s) made.\n"},
      {DatVariant::kKpg35d, kKpg35dLine, "Proccessing Complete. 1 Change(s) made.\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunDat(OneGroupFile(c.variant), {""});
    EXPECT_EQ(run.screen, std::string(c.announcement) + std::string(kModeQuestion) + "\n" +
                              std::string(c.completion));
    EXPECT_NE(run.bytes, OneGroupFile(c.variant));
  }
}

// No byte is written, not even one as it was (which marks the file modified).
bool WritesNothing(const std::vector<std::uint8_t>& bytes, std::vector<std::string> replies) {
  testkit::FaultyFile file{bytes};
  testkit::RunOnFaultyFile(file, std::move(replies), [](Run& run) { dat::DatRoutine(run, "RADIO.DAT"); });
  for (const std::string& call : file.calls) {
    if (call.rfind("write", 0) == 0 || call == "touch") return false;
  }
  return true;
}

TEST(DatRoutine, OtherSignaturesAreNotSupportedAndLeaveTheFileAlone) {
  auto with_signature = [](int fourth, int fifth) {
    auto bytes = OneGroupFile(DatVariant::kKpg49d);
    bytes[4 - 1] = static_cast<std::uint8_t>(fourth);
    bytes[5 - 1] = static_cast<std::uint8_t>(fifth);
    return bytes;
  };
  const std::vector<std::vector<std::uint8_t>> files = {
      with_signature('5', '3'),
      with_signature('9', '4'),
      with_signature('4', '8'),
      with_signature(0x34 | 0x80, 0x39),
      {'K', 'P', 'G', '4'},  // shorter than five bytes: position 5 reads as 0
      {},
  };
  for (const auto& bytes : files) {
    const auto run = RunDat(bytes, {""});
    EXPECT_EQ(run.screen, "File not supported...\n");
    EXPECT_EQ(run.bytes, bytes);
    EXPECT_TRUE(WritesNothing(bytes, {""}));
  }
}

TEST(DatRoutine, OnlyASingleEChoosesTunedit) {
  struct Case {
    std::string reply;
    bool tunedit;
  };
  const Case cases[] = {
      {"e", true},     {"E", true},    {"  E  ", true},  // the reply's item, blanks cut
      {"", false},     {"x", false},   {"EE", false},
      {"Exit", false}, {"ee", false},  {"\"E \"", false},
  };
  for (DatVariant variant : {DatVariant::kKpg49d, DatVariant::kKpg35d}) {
    const std::string announcement(variant == DatVariant::kKpg49d ? kKpg49dLine : kKpg35dLine);
    for (const Case& c : cases) {
      // Tunedit is left at once by system 0.
      const auto run = RunDat(OneGroupFile(variant), {c.reply, "0"});
      ASSERT_FALSE(run.failure) << c.reply;
      const std::string head = announcement + std::string(kModeQuestion) + c.reply + "\n";
      EXPECT_EQ(run.screen.substr(0, head.size()), head) << c.reply;
      EXPECT_EQ(run.bytes == OneGroupFile(variant), c.tunedit) << c.reply;
      EXPECT_EQ(run.screen.find("Input a System number") != std::string::npos, c.tunedit)
          << c.reply;
      EXPECT_EQ(run.screen.find("File not supported"), std::string::npos) << c.reply;
    }
  }
}

TEST(DatRoutine, TuneditLeftAtOnceEndsWithItsOwnCompletionLineOnly) {
  for (DatVariant variant : {DatVariant::kKpg49d, DatVariant::kKpg35d}) {
    const auto run = RunDat(OneGroupFile(variant), {"E", "0"});
    const std::string tail = "Proccessing Complete. 0 Change(s) made.\n";
    ASSERT_GE(run.screen.size(), tail.size());
    EXPECT_EQ(run.screen.substr(run.screen.size() - tail.size()), tail);
    EXPECT_TRUE(WritesNothing(OneGroupFile(variant), {"E", "0"}));
  }
}

}  // namespace
}  // namespace orv::dat
