/*
 * Pins how a command line becomes a data file name and which model number the extension table
 * gives that name.
 */
#include "driver/driver.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DriverCommandLine, DropsLeadingBlanksAndUpperCasesLetters) {
  EXPECT_EQ(DataFileNameFromCommandLine(""), "");
  EXPECT_EQ(DataFileNameFromCommandLine("    "), "");
  EXPECT_EQ(DataFileNameFromCommandLine("  radio.900"), "RADIO.900");
  EXPECT_EQ(DataFileNameFromCommandLine("sub/my file.dat  "), "SUB/MY FILE.DAT  ");
  // The hex escape ends before x, so byte 0xE4 passes through unchanged and only x is raised.
  EXPECT_EQ(DataFileNameFromCommandLine("\xe4x.900"), "\xe4X.900");
}

TEST(DriverExtensionTable, GivesTheModelCode) {
  struct Case {
    const char* name;
    int model_code;  // as the extension table numbers it
  };
  // "900" is its own last three characters and gives 1; "x.900 " ends in "00 " and gives 0.
  const Case cases[] = {
      {"RADIO.900", 1}, {"radio.910", 2}, {"A.B90", 3}, {"a.f90", 4}, {"radio.dat", 5},
      {"X.B80", 7},     {"x.f80", 8},     {"x.810", 9}, {"RADIO", 0},   {"900", 1},
      {"00", 0},        {"", 0},          {".", 0},     {"x.9000", 0},  {"x.900 ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<int>(ModelCodeForName(c.name)), c.model_code) << c.name;
}

}  // namespace
}  // namespace orv
