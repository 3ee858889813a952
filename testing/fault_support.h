// Shared pieces of the fault tests: the failure report's text, the data file's
// own system calls picked out of a traced run, and the entries of a layout,
// so that a result can be judged entry by entry (each one either as read or
// as converted, never half of each).
#pragma once

#include <fcntl.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstdint>
#include <set>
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

// The byte positions (1-based) of one entry: a code word with its flag byte,
// a slot, a DAT frequency field with its code byte.
using Entry = std::vector<std::int64_t>;

inline int ByteAt(const Bytes& bytes, std::int64_t position) {
  return position >= 1 && position <= static_cast<std::int64_t>(bytes.size())
             ? bytes[static_cast<std::size_t>(position - 1)]
             : 0;
}

// The records of a KPG25D file in walk order (lists past 16 bits left out).
inline std::vector<Entry> Kpg25dEntries(const Bytes& file) {
  std::vector<Entry> entries;
  for (int i = 0; i < 32; ++i) {
    const int low = ByteAt(file, 9 + 2 * i), high = ByteAt(file, 10 + 2 * i);
    if (low == 255 || high == 255) continue;
    const std::int64_t start = high * 256 + low - 26088;
    for (int k = 0; k < ByteAt(file, 74 + i); ++k) {
      const std::int64_t r = start + 19 * k;
      entries.push_back({r, r + 1, r + 8});
    }
  }
  return entries;
}

// The fields of a DAT file in walk order: their MHz bytes, and KPG49D code
// bytes unless they lie on other fields (as in the largest layout).
inline std::vector<Entry> DatEntries(const Bytes& file, bool kpg49d, bool code_bytes = true) {
  std::vector<Entry> entries;
  for (int s = 1; s <= 32; ++s) {
    const int low = ByteAt(file, 49 + 2 * s), high = ByteAt(file, 50 + 2 * s);
    if (low == 0xFF || high == 0xFF) continue;
    const std::int64_t base = high * 256 + low + 51;
    const int groups = ByteAt(file, kpg49d ? base + 1 : 114 + s);
    for (int r = 0; r < groups; ++r) {
      for (int at : {3, 7}) {
        const std::int64_t x = base + 32 + 32 * r + at;
        Entry entry{x, x + 1};
        if (kpg49d && code_bytes) entry.push_back(base + 32 + 32 * r + (at == 3 ? 9 : 10));
        entries.push_back(entry);
      }
    }
  }
  return entries;
}

// The slots of a KPG5D grid, in order.
inline std::vector<Entry> Kpg5dEntries(bool hd) {
  std::vector<Entry> entries;
  for (int r = 0; r < (hd ? 10 : 6); ++r) {
    for (int j = 0; j < (hd ? 10 : 4); ++j) {
      const std::int64_t p = (hd ? 561 : 151) + r * (hd ? 192 : 64) + 2 * j;
      entries.push_back({p, p + 1});
    }
  }
  return entries;
}

// The entries of a KPG16D file in order (blocks whose lead byte is 0).
inline std::vector<Entry> Kpg16dEntries(const Bytes& file) {
  std::vector<Entry> entries;
  for (int block = 0; block < 16; ++block) {
    const std::int64_t s = 256 * block + 1;
    if (ByteAt(file, s) != 0) continue;
    for (int k = 1; k <= 10; ++k) entries.push_back({s + 30 + 2 * k, s + 31 + 2 * k, s + 91 + k});
  }
  return entries;
}

// How many entries, in walk order, a result holds converted: every entry up
// to that one wholly as converted, every later one wholly as read. Entries
// that the conversion leaves as they were do not count. -1 when the result
// is not of that form (an entry half written, an entry out of order, a byte
// that neither the input nor the conversion holds).
inline int ConvertedEntries(const Bytes& input, const Bytes& result, const Bytes& converted,
                            const std::vector<Entry>& entries) {
  if (result.size() != input.size() && result.size() != converted.size()) return -1;
  std::vector<bool> in_entry(std::max(input.size(), converted.size()) + 1, false);
  int count = 0;
  bool later_as_read = false;
  std::set<std::int64_t> seen;  // an entry visited again (shared lists) counts once
  for (const Entry& entry : entries) {
    if (!seen.insert(entry.front()).second) continue;
    bool changes = false, all_converted = true, all_read = true;
    for (std::int64_t p : entry) {
      if (p >= 1 && static_cast<std::size_t>(p) < in_entry.size()) in_entry[static_cast<std::size_t>(p)] = true;
      if (ByteAt(input, p) != ByteAt(converted, p)) changes = true;
      if (ByteAt(result, p) != ByteAt(converted, p)) all_converted = false;
      if (ByteAt(result, p) != ByteAt(input, p)) all_read = false;
    }
    if (!changes) continue;
    if (all_converted && !later_as_read) {
      ++count;
    } else if (all_read) {
      later_as_read = true;
    } else {
      return -1;
    }
  }
  // Nothing outside the entries may differ from the input.
  for (std::size_t p = 1; p < in_entry.size() || p <= result.size(); ++p) {
    if ((p >= in_entry.size() || !in_entry[p]) &&
        ByteAt(result, static_cast<std::int64_t>(p)) != ByteAt(input, static_cast<std::int64_t>(p))) {
      return -1;
    }
  }
  return count;
}

}  // namespace orv::testkit
