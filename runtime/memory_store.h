// A data file held in memory: the same converters run on it as on the disk,
// for tests and for previews that must not touch the file.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/data_file.h"

namespace orv {

struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  bool read_only = false;        // writes refused as by a read-only file
  bool locked_by_other = false;  // writes refused as by another program's lock
  // Writes that would make the file longer than this take what fits and fail
  // as a full medium; so does a reservation past it.
  std::int64_t size_limit = std::numeric_limits<std::int64_t>::max();
  // For tests of a failing medium: these write calls (1-based) fail as a
  // broken device, taking nothing; the sync fails; the name is lost.
  std::set<int> failing_writes = {};
  bool failing_sync = false;
  bool name_lost = false;
  // What the store was asked to do, in order ("write OFFSET LENGTH",
  // "reserve LENGTH", "truncate LENGTH", "sync", "name", "touch", "close").
  std::vector<std::string> calls = {};
  int write_calls = 0;
};

// A store over a MemoryFile that the caller keeps.
std::unique_ptr<ByteStore> OpenMemoryStore(MemoryFile& file);

}  // namespace orv
