// Shared pieces of the fault tests: the failure report's text, the data file's
// own system calls picked out of a traced run, and a file's byte at a position.
#pragma once

#include <fcntl.h>
#include <sys/syscall.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/fault_tracer.h"
#include "testing/program_runner.h"

namespace orv::testkit {

inline std::string FailureReport(const std::string& text, const std::string& address) {
  return "\n" + text + " in module ORVANTIK at address " + address +
         "\n\nHit any key to return to system\n";
}

inline std::string AfterBanner(const std::string& out) {
  const std::string banner = ClearedBanner();
  if (out.rfind(banner, 0) != 0) return "<no banner>" + out;
  return out.substr(banner.size());
}

inline std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the data file through a traced run: its descriptor once opened, and
// each write made to it (offset and length), in order.
class DataFileCalls {
 public:
  explicit DataFileCalls(std::string name) : name_(std::move(name)) {}

  // Call at every stop; true at the entry of a write to the data file.
  bool Note(const TraceStep& step) {
    if (step.number == SYS_openat && step.entry) {
      opening_ = BaseName(TracedString(step.pid, step.args[1])) == name_ &&
                 (step.args[2] & O_ACCMODE) != O_RDONLY;
      return false;
    }
    if (step.number == SYS_openat && !step.entry) {
      if (opening_ && step.result >= 0) fd_ = step.result;
      opening_ = false;
      return false;
    }
    if (fd_ < 0 || static_cast<long>(step.args[0]) != fd_) return false;
    if (step.entry && step.number == SYS_pwrite64) {
      writes.push_back({static_cast<std::int64_t>(step.args[3]), step.args[2]});
      return true;
    }
    if (step.entry && (step.number == SYS_pread64 || step.number == SYS_read)) {
      read_bytes += step.args[2];
      ++reads;
    }
    if (step.entry && (step.number == SYS_write || step.number == SYS_pwritev ||
                       step.number == SYS_writev || step.number == SYS_lseek)) {
      ++other_calls;
    }
    return false;
  }

  bool Opened() const { return fd_ >= 0; }
  // True for a call on the data file (once it is open).
  bool OnFile(const TraceStep& step) const { return fd_ >= 0 && static_cast<long>(step.args[0]) == fd_; }

  struct Write {
    std::int64_t offset;
    std::uint64_t length;
  };
  std::vector<Write> writes;
  std::uint64_t read_bytes = 0;
  int reads = 0;
  int other_calls = 0;  // writes or seeks by other calls than pwrite

 private:
  std::string name_;
  bool opening_ = false;
  long fd_ = -1;
};

// The byte at a position (1-based); 0 outside the file.
inline int ByteAt(const Bytes& bytes, std::int64_t position) {
  return position >= 1 && position <= static_cast<std::int64_t>(bytes.size())
             ? bytes[static_cast<std::size_t>(position - 1)]
             : 0;
}

}  // namespace orv::testkit
