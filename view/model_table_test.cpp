// A radio added to the model table by its row alone: both help texts name
// it, and the viewer recognises its files, lists their entries by the row's
// survey walk and reads them by its entry form.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driver/models.h"
#include "driver/usage.h"
#include "view/reports.h"
#include "view/survey.h"
#include "view/view_command.h"

namespace orv::view {
namespace {

// A made-up layout: two code words, low byte first, at positions 1 and 3,
// counted from 910.0000 MHz at code 0x1000.
Reading MadeUpReading(const EntryBytes& entry, const FileBytes& bytes) {
  return CodeStepReading(CodeWordOf(entry, bytes), 0x1000, 910'000'000);
}
constexpr EntryForm kMadeUpEntry{CodeWordText, MadeUpReading};

void SurveyMadeUp(SurveyOut& out) {
  out.Area("bank 0", "two slots");
  out.Entry("bank 0 slot 1", kMadeUpEntry, CodeWordEntry(1));
  out.Entry("bank 0 slot 2", kMadeUpEntry, CodeWordEntry(3));
}
constexpr FileForm kMadeUpForm{"", "", "", nullptr, SurveyMadeUp, 4};

void ConvertNothing(Run&, const std::string&) {}

std::vector<Model> ModelsWithAMadeUpRow() {
  std::vector<Model> models(kModels.begin(), kModels.end());
  models.push_back({"ZZ9", ModelCode::kNone, "TK-999", "KPG99D", "made up for this test",
                    ConvertNothing, OneForm(kMadeUpForm)});
  return models;
}

TEST(ModelTable, AMadeUpRowIsInBothHelpTextsAndInTheSurvey) {
  const std::vector<Model> models = ModelsWithAMadeUpRow();
  EXPECT_NE(UsageText(models).find("\n  .ZZ9  TK-999 (KPG99D)"), std::string::npos)
      << UsageText(models);
  EXPECT_NE(UsageText(models).find("made up for this test\n"), std::string::npos);
  EXPECT_EQ(UsageText().find("ZZ9"), std::string::npos);
  std::string view_help = ViewUsageText(models);
  std::replace(view_help.begin(), view_help.end(), '\n', ' ');  // wrapped anywhere
  EXPECT_NE(view_help.find(", ZZ9 TK-999."), std::string::npos) << view_help;
  EXPECT_EQ(ViewUsageText().find("ZZ9"), std::string::npos);

  const Bytes bytes = {0x01, 0x10, 0x00, 0x00};  // 910.0125 MHz, then an empty slot
  const Recognition recognition = RecogniseModel("radio.zz9", bytes, models);
  ASSERT_TRUE(recognition.model) << recognition.why_not;
  EXPECT_EQ(recognition.model->radio, "TK-999");
  EXPECT_EQ(recognition.model->package, "KPG99D");
  EXPECT_FALSE(RecogniseModel("radio.zz9", bytes).model);

  const Survey survey = SurveyFile(*recognition.model, bytes, 4);
  const std::vector<SurveyEntry> entries = survey.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].where, "bank 0 slot 1");
  EXPECT_EQ(StoredText(entries[0], bytes), "1001");
  EXPECT_EQ(EntryMhzText(entries[0], bytes), "910.0125");
  EXPECT_EQ(EntryMhzText(entries[1], bytes), "empty");

  const Report report = ViewReport(*recognition.model, {"radio.zz9", bytes, 4}, {});
  EXPECT_NE(report.out.find("radio.zz9: TK-999 file (KPG99D), 4 bytes.\n"), std::string::npos)
      << report.out;
  EXPECT_NE(report.out.find("bank 0: two slots\n"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("bank 0 slot 1  910.0125  in band"), std::string::npos) << report.out;
  // The length the row's form fixes.
  const Bytes longer = {0x01, 0x10, 0x00, 0x00, 0x00};
  std::string warned = ViewReport(*recognition.model, {"radio.zz9", longer, 5}, {}).out;
  std::replace(warned.begin(), warned.end(), '\n', ' ');
  EXPECT_NE(warned.find("longer than its layout expects: 5 bytes, where a TK-999 file has 4."),
            std::string::npos)
      << warned;
}

}  // namespace
}  // namespace orv::view
