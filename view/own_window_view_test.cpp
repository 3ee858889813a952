#include "view/own_window_view.h"

#include <gtest/gtest.h>

#include <map>

#include "testing/view_files.h"

namespace orv::view {
namespace {

const std::map<std::string, testkit::Bytes> kFolder = {
    {"RADIO.900", testkit::Tk431File()}, {"RADIO.910", testkit::Tk941File()},
    {"NOTES.TXT", {'h', 'i'}}, {"OLD.B90", testkit::Bytes(100, 0)}};

ViewFiles FolderFiles() {
  return {[](const std::string& name, std::int64_t) {
            platform::FileHead head;
            const auto found = kFolder.find(name);
            if (found == kFolder.end()) {
              head.error = platform::HeadError::kMissing;
              return head;
            }
            head.bytes = found->second;
            head.size = static_cast<std::int64_t>(found->second.size());
            return head;
          },
          nullptr, [](const std::string&, const std::string&) { return false; }};
}

TEST(OwnWindowView, DroppedFilesArePreviewedInTurnAndAnOptionRunsAsTyped) {
  const ViewFiles files = FolderFiles();
  const auto parts = OwnWindowView({"RADIO.900", "MISSING.900", "RADIO.910"}, files, {});
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 3u);
  EXPECT_EQ((*parts)[0].out, RunViewCommand({"--preview", "RADIO.900"}, files).out);
  EXPECT_EQ((*parts)[1].err, "orvantik-view: File MISSING.900 not found\n");
  // Appended, not added: g++ 12 takes "\n" + a temporary for an overlapping copy.
  const std::string second = RunViewCommand({"--preview", "RADIO.910"}, files).out;
  EXPECT_EQ((*parts)[2].out, std::string(1, '\n').append(second));
  EXPECT_EQ(OwnWindowExitStatus(*parts, true), kExitRefused);
  for (const std::vector<std::string>& typed :
       std::vector<std::vector<std::string>>{{"--csv", "RADIO.900"}, {"/?"}, {"-h"}}) {
    EXPECT_FALSE(OwnWindowView(typed, files, {})) << typed[0];
  }
}

TEST(OwnWindowView, WithoutFilesTheFolderIsListedWithEachRadioAndHowToPreview) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : kFolder) names.push_back(name);
  const auto parts = OwnWindowView({}, FolderFiles(), names);
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 1u);
  const std::string& shown = (*parts)[0].out;
  EXPECT_NE(shown.find("\n  OLD.B90: TK-931 files are no longer supported by orvantik\n"
                       "  RADIO.900: TK-431 (KPG16D), "),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\n  RADIO.910: TK-941 (KPG25D), "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("NOTES"), std::string::npos) << shown;
  for (std::size_t at = 0, end; (end = shown.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LE(end - at, 79u) << shown.substr(at, end - at);
  }
  EXPECT_EQ(OwnWindowView({}, FolderFiles(), {"NOTES.TXT"})->at(0).out.rfind(
                "No radio data file is in this folder.\n", 0),
            0u);
}

}  // namespace
}  // namespace orv::view
