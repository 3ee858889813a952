// A failure that ends the run through the failure report (exit 255), and the
// Ctrl+C break that ends it through the key wait (exit 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_store.h"

namespace orv {

// The failure texts the report can show, exactly as the user sees them.
inline constexpr std::string_view kBadRecordNumber = "Bad record number";
inline constexpr std::string_view kPathFileAccessError = "Path/File access error";
inline constexpr std::string_view kPermissionDenied = "Permission denied";
inline constexpr std::string_view kDiskFull = "Disk full";
inline constexpr std::string_view kBadFileName = "Bad file name";
inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";
inline constexpr std::string_view kOverflow = "Overflow";
inline constexpr std::string_view kOutOfMemory = "Out of memory";
inline constexpr std::string_view kDeviceIoError = "Device I/O error";
inline constexpr std::string_view kInputPastEnd = "Input past end of file";
inline constexpr std::string_view kTooManyFiles = "Too many files";

// Where a failure happened, shown in the report as "MMMM:SSSS": the module
// (one per source area) and the operation within it. Stable from run to run so
// that a user's report names the failing operation.
struct FailurePlace {
  std::uint16_t module;
  std::uint16_t site;
};

namespace place {
inline constexpr FailurePlace kDriverPresenceTest{0x0001, 0x0010};
inline constexpr FailurePlace kDriverMemory{0x0001, 0x0011};
// The listing of the newest data file (the "dir" and "erase" commands).
inline constexpr FailurePlace kDriverListing{0x0001, 0x0012};
inline constexpr FailurePlace kConsoleReply{0x0001, 0x0020};
inline constexpr FailurePlace kDataFileOpen{0x0002, 0x0010};
inline constexpr FailurePlace kDataFileRead{0x0002, 0x0020};
inline constexpr FailurePlace kDataFileWrite{0x0002, 0x0030};
inline constexpr FailurePlace kDataFileClose{0x0002, 0x0040};
// The name the run opened no longer designates the file it converted.
inline constexpr FailurePlace kDataFileName{0x0002, 0x0050};
// Taking back what a refused write left in the file.
inline constexpr FailurePlace kDataFilePutBack{0x0002, 0x0060};
inline constexpr FailurePlace kKpg25dListStart{0x0003, 0x0010};
inline constexpr FailurePlace kDatSystemBase{0x0005, 0x0010};
inline constexpr FailurePlace kKpg35dBatchSystemBase{0x0005, 0x0011};
inline constexpr FailurePlace kTuneditSystemBase{0x0005, 0x0020};
}  // namespace place

struct Failure {
  std::string text;
  FailurePlace where;
  // A line for the error stream, told with the report, when the file is left
  // otherwise than the report alone would have the user believe.
  std::string aside = {};
};

// Thrown when the user breaks off a reply with Ctrl+C (or a SIGINT arrives).
struct BreakRequest {};

// The screen took no more: its output failed (reason: the system's words), or
// a stop signal arrived while the output could take nothing. Nothing more is
// shown and nothing more is done to the data file.
struct ConsoleLost {
  std::string reason;
  bool stopped = false;
};

// Ends the run through the failure report (thrown to the driver's top level).
[[noreturn]] void Fail(std::string_view text, FailurePlace where);

// The report's text for an error of the medium, and the failure with it.
std::string_view FailureText(platform::DiskError error);
[[noreturn]] void FailFor(platform::DiskError error, FailurePlace where);

}  // namespace orv
