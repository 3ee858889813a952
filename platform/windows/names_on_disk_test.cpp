// Names looked up on a Windows file system: the system finds a name whatever
// its case; what the program adds is tested here: wildcards that never see
// 8.3 short names or hidden and system files, device names that are no
// files, the drive kept, and names outside the old code pages.
#include "platform/names.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/name_paths.h"
#include "platform/windows/directory.h"
#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ScratchDir;

void SetAttributes(const std::string& name, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(std::filesystem::path(name).c_str(), attributes)) << name;
}

// radio.900, Sub\inner.910, a hidden and a system file, a folder with a data
// file's name, two long names that the system gives 8.3 short names, and a
// name in Greek and German letters (seven bytes and an extension: 8.3).
class WindowsNames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.WriteText("radio.900", "r");
    std::filesystem::create_directory("Sub");
    dir_.WriteText("Sub/inner.910", "i");
    dir_.WriteText("hidden.810", "h");
    SetAttributes("hidden.810", FILE_ATTRIBUTE_HIDDEN);
    dir_.WriteText("system.f80", "s");
    SetAttributes("system.f80", FILE_ATTRIBUTE_SYSTEM);
    std::filesystem::create_directory("folder.b80");
    dir_.WriteText("radio.9001", "l");
    dir_.WriteText("longername.910", "l");
    dir_.WriteText("\xce\xb1\xce\xb2" "f\xc3\xbc.dat", "u");  // Greek alpha, beta, "fü.dat"
  }
  ScratchDir dir_{ScratchDir::kEntered};
};

TEST_F(WindowsNames, PresenceTestSeesOnlyOrdinaryFiles) {
  struct Case {
    std::string name;
    bool present;
  } cases[] = {
      {"radio.900", true},      {"RADIO.900", true},       {"SUB\\INNER.910", true},
      {"sub/Inner.910", true},  {"nodir\\radio.900", false}, {"nodir\\..\\radio.900", false},
      {"hidden.810", false},    {"system.f80", false},     {"folder.b80", false},
      {"missing.900", false},   {"radio.9001", true},      {"LONGERNAME.910", true},
      {"*.900", true},          {"*.910", false},          {"SUB\\*.910", true},
      {"*.810", false},         {"*.f80", false},          {"*.b80", false},
      {"\xce\x91\xce\x92" "F\xc3\x9c.DAT", true},  // the system's own case rules
      {"*.dat", true},          {"", true},
      // Device names open a device in every folder: none is a data file.
      {"NUL.900", false},       {"aux.910", false},        {"com1.900", false},
      {"Sub\\nul.900", false},  {"LPT3", false},           {"con", false},
      {"CONOUT$", false},       {"nul\\radio.900", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrdinaryFileExists(c.name), c.present) << '"' << c.name << '"';
  }
}

// A lookup the system refuses otherwise than by finding nothing is no
// missing file (wine says "not found" for every name it cannot look up, so
// the errors of Windows are taken one by one here).
TEST(WindowsLookupFailure, OnlyAnAbsenceIsNotFound) {
  using Kind = LookupFailed::Kind;
  const struct {
    DWORD error;
    std::optional<Kind> kind;  // nothing: missing
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, std::nullopt},     {ERROR_PATH_NOT_FOUND, std::nullopt},
      {ERROR_DIRECTORY, std::nullopt},          {ERROR_INVALID_DRIVE, std::nullopt},
      {ERROR_BAD_NETPATH, std::nullopt},        {ERROR_ACCESS_DENIED, Kind::kNoAccess},
      {ERROR_INVALID_NAME, Kind::kBadName},     {ERROR_FILENAME_EXCED_RANGE, Kind::kBadName},
      {ERROR_CANT_RESOLVE_FILENAME, Kind::kBadName}, {ERROR_CRC, Kind::kDeviceIo},
      {ERROR_NOT_READY, Kind::kDeviceIo},       {ERROR_SHARING_VIOLATION, Kind::kDeviceIo},
  };
  for (const auto& c : cases) {
    const std::optional<LookupFailed> failed = windows::LookupFailureOf(c.error);
    ASSERT_EQ(failed.has_value(), c.kind.has_value()) << c.error;
    if (!failed) continue;
    EXPECT_EQ(failed->kind, *c.kind) << c.error;
    EXPECT_FALSE(failed->reason.empty()) << c.error;
  }
}

TEST_F(WindowsNames, AFileOnTheWayIsNoFolderAndSoMissing) {
  EXPECT_FALSE(OrdinaryFileExists("radio.900\\x.900"));
  EXPECT_FALSE(OrdinaryFileExists("nodir\\x.900"));
}

// The system's own pattern search would match "*.900" with the 8.3 short
// name of radio.9001 (RADIO~1.900 and the like): the program's never does.
TEST_F(WindowsNames, WildcardsMatchLongNamesOnly) {
  std::filesystem::remove("radio.900");
  EXPECT_FALSE(OrdinaryFileExists("*.900"));
  EXPECT_FALSE(OrdinaryFileExists("*.910"));  // longername.910 does not fit 8.3
  std::string directory;
  EXPECT_TRUE(MatchingOrdinaryFiles("*.900", directory).empty());
  EXPECT_EQ(MatchingOrdinaryFiles("sub\\*.*", directory), std::vector<std::string>{"inner.910"});
  EXPECT_EQ(directory, "sub");
}

TEST_F(WindowsNames, EmptyNameNeedsAnOrdinaryFile) {
  ScratchDir empty{ScratchDir::kEntered};
  std::filesystem::create_directory("sub");
  empty.WriteText("hidden", "h");
  SetAttributes("hidden", FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(OrdinaryFileExists(""));
  empty.WriteText("any name at all", "x");
  EXPECT_TRUE(OrdinaryFileExists(""));
}

TEST_F(WindowsNames, ResolveNameKeepsTheDriveAndUsesBackslashes) {
  struct Case {
    std::string name;
    std::optional<ResolvedPath> expected;
  } cases[] = {
      {"RADIO.900", ResolvedPath{"RADIO.900", true}},
      {"sub/INNER.910", ResolvedPath{"sub\\INNER.910", true}},
      {"SUB\\new.dat", ResolvedPath{"SUB\\new.dat", false}},
      {"FOLDER.B80", ResolvedPath{"FOLDER.B80", true}},
      {"nodir/radio.900", std::nullopt},
      {"radio.900\\x", std::nullopt},
      {"nul\\x.900", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<ResolvedPath> got = ResolveName(c.name);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->path, c.expected->path) << c.name;
    EXPECT_EQ(got->exists, c.expected->exists) << c.name;
  }
  // The folder of this test by its full name, drive and all.
  const std::string full = std::filesystem::current_path().string();
  ASSERT_GE(full.size(), 3u);
  ASSERT_EQ(full[1], ':');
  std::optional<ResolvedPath> by_drive = ResolveName(full + "\\radio.900");
  ASSERT_TRUE(by_drive.has_value());
  EXPECT_TRUE(by_drive->exists);
  EXPECT_TRUE(OrdinaryFileExists(full + "/RADIO.900"));
  EXPECT_TRUE(OrdinaryFileExists(full.substr(0, 2) + "radio.900"));  // the drive's current folder
}

}  // namespace
}  // namespace orv::platform
