// Names looked up on a case-sensitive POSIX file system.
#include "platform/names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/scratch_dir.h"

namespace orv::platform {
namespace {

using testkit::ScratchDir;

// radio.900, Twin.dat + TWIN.dat, Sub/inner.910, a hidden file, a directory
// with a data file's name, a link to radio.900, a dangling link and a name
// too long for 8.3.
class NamesOnDisk : public ::testing::Test {
 protected:
  // Twin.dat and TWIN.dat must stay two files, so the tests need a file system that tells case
  // apart.
  void SetUp() override {
    dir_.WriteText("radio.900", "r");
    dir_.WriteText("Twin.dat", "1");
    dir_.WriteText("TWIN.dat", "2");
    mkdir("Sub", 0755);
    dir_.WriteText("Sub/inner.910", "i");
    dir_.WriteText(".hidden.810", "h");
    mkdir("folder.b80", 0755);
    // link.f80 counts as ordinary because its target is; dangling.b90 exists as an entry but has
    // no file behind it.
    symlink("radio.900", "link.f80");
    symlink("nowhere", "dangling.b90");
    // Ten letters before the dot: a literal name finds this file, while *.f90 passes it over.
    dir_.WriteText("longername.f90", "l");
  }
  ScratchDir dir_{ScratchDir::kEntered};
};

// A literal name must pick one entry (twin.dat picks neither spelling); a
// wildcard sees every entry as it stands.
TEST_F(NamesOnDisk, PresenceTestResolvesEachComponentIgnoringCase) {
  struct Case {
    std::string name;
    bool present;
  } cases[] = {
      {"radio.900", true},       {"RADIO.900", true},     {"Radio.900", true},
      {"A:RADIO.900", true},     {"TWIN.dat", true},      {"Twin.dat", true},
      {"twin.dat", false},       {"TWIN.DAT", false},     {"SUB/INNER.910", true},
      {"sub\\Inner.910", true},  {"./Sub/../radio.900", true}, {"nodir/radio.900", false},
      {".hidden.810", false},    {".HIDDEN.810", false},  {"folder.b80", false},
      {"FOLDER.B80", false},     {"LINK.F80", true},      {"dangling.b90", false},
      {"missing.900", false},    {"LONGERNAME.F90", true}, {"radio.900 ", false},
      {"*.900", true},           {"*.DAT", true},         {"t*.dat", true},
      {"*.910", false},          {"SUB/*.910", true},     {"*.810", false},
      {"*.b80", false},          {"*.F80", true},         {"*.b90", false},
      {"*.f90", false},          {"?????.9?0", true},     {"*.*", true},
      {"", true},                {dir_.path() + "/RADIO.900", true},
      {dir_.path() + "/*.900", true}, {"nodir/*.900", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrdinaryFileExists(c.name), c.present) << '"' << c.name << '"';
  }
}

TEST_F(NamesOnDisk, EmptyNameNeedsAnOrdinaryFile) {
  ScratchDir empty{ScratchDir::kEntered};  // now the current directory
  EXPECT_FALSE(OrdinaryFileExists(""));
  mkdir("sub", 0755);
  empty.WriteText(".profile", "x");
  symlink("sub", "dirlink");
  // A folder, a hidden file and a link to a folder are there by now, and none of them counts.
  EXPECT_FALSE(OrdinaryFileExists(""));
  // The blanks and the length would bar this name from a wildcard search, but the empty name asks
  // for no 8.3 form.
  empty.WriteText("any name at all", "x");
  EXPECT_TRUE(OrdinaryFileExists(""));
}

TEST_F(NamesOnDisk, ResolveNameGivesTheSpellingOnDisk) {
  // A missing last component is kept as typed with exists false, while a folder that is missing or
  // ambiguous on the way gives no path: twin.dat/x fails because twin.dat could be either file.
  // TWIN.DAT as the last component is ambiguous too and so comes back as typed. A folder counts as
  // existing here, unlike in the presence test. The case built with append doubles the slash
  // before radio.900, which must come back single.
  struct Case {
    std::string name;
    std::optional<ResolvedPath> expected;
  } cases[] = {
      {"RADIO.900", ResolvedPath{"radio.900", true}},
      {"sub/INNER.910", ResolvedPath{"Sub/inner.910", true}},
      {"SUB\\new.dat", ResolvedPath{"Sub/new.dat", false}},
      {"b:SUB/new.dat", ResolvedPath{"Sub/new.dat", false}},
      {"TWIN.DAT", ResolvedPath{"TWIN.DAT", false}},
      {"FOLDER.B80", ResolvedPath{"folder.b80", true}},
      {std::string("/").append(dir_.path(), 1).append("//radio.900"), ResolvedPath{dir_.path() + "/radio.900", true}},
      {"nodir/radio.900", std::nullopt},
      {"twin.dat/x", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<ResolvedPath> got = ResolveName(c.name);
    // Stops the test on a mismatch; past it, a result in got means that expected holds one too, so
    // both can be dereferenced below.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (!got) continue;
    EXPECT_EQ(got->path, c.expected->path) << c.name;
    EXPECT_EQ(got->exists, c.expected->exists) << c.name;
  }
}

}  // namespace
}  // namespace orv::platform
