// For unit tests of the data file: entries written one of three ways (byte
// by byte, straight in the run's copy, or in the copy as a batch that walks
// them again after a refused write) over a faulty file, and what that left.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/capture_console.h"
#include "runtime/entry_access.h"
#include "runtime/failure.h"
#include "runtime/run.h"
#include "testing/faulty_file.h"

namespace orv::testkit {

enum class WriteWay { kBytewise, kInCopy, kBatch };

// One entry's writes, in the converter's order.
struct EntryWrite {
  std::int64_t position;
  int value;
};
using EntryWrites = std::vector<EntryWrite>;

// A file's bytes that tell one position from another.
inline std::vector<std::uint8_t> FilledBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// Writes one entry the given way (in a batch, as in the copy).
inline void WriteEntry(RadioDataFile& file, WriteWay way, const EntryWrites& entry) {
  if (way == WriteWay::kBytewise) {
    for (const EntryWrite& w : entry) file.WriteByte(w.position, w.value);
    file.EntryDone();
    return;
  }
  std::int64_t first = 1, last = 1;
  if (!entry.empty()) first = last = entry[0].position;
  for (const EntryWrite& w : entry) {
    first = std::min(first, w.position);
    last = std::max(last, w.position);
  }
  ConvertEntry(file, first, last, [&](auto& bytes) {
    for (const EntryWrite& w : entry) bytes.Write(w.position, w.value);
  });
}

// What a run left: the file's bytes, every call the medium was asked for,
// the failure reported and the bytes the converter asked to write.
struct WriteOutcome {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> calls;
  std::string failure;
  long byte_writes = 0;
};

// Opens `file` through `opener`, runs walk() (in a batch for kBatch) and
// closes. A failure is met as the failure report meets it: the held bytes
// are written first, and a failure to write them is the one reported.
inline WriteOutcome RunWalk(FaultyFile& file, const ByteStoreOpener& opener, WriteWay way,
                            const std::function<void(RadioDataFile&)>& walk) {
  CaptureConsole io;
  WriteOutcome outcome;
  {
    orv::Run run(io, opener);
    try {
      run.file.Open("RADIO.DAT");
      if (way == WriteWay::kBatch) {
        run.file.RunBatch([&] { walk(run.file); });
      } else {
        walk(run.file);
      }
      outcome.byte_writes = run.file.ByteWrites();
      run.file.Close();
    } catch (const Failure& failure) {
      outcome.failure = std::string(failure.text);
      try {
        run.file.WriteHeldBeforeReport();
      } catch (const Failure& earlier) {
        outcome.failure = std::string(earlier.text);
      }
      outcome.byte_writes = run.file.ByteWrites();
      run.file.Release();
    }
  }
  outcome.bytes = file.bytes;
  outcome.calls = file.calls;
  return outcome;
}

// The same outcome as writing byte by byte: file, calls, failure, bytes asked.
inline void ExpectAsBytewise(const WriteOutcome& got, const WriteOutcome& bytewise) {
  EXPECT_EQ(got.bytes, bytewise.bytes);
  EXPECT_EQ(got.calls, bytewise.calls);
  EXPECT_EQ(got.failure, bytewise.failure);
  EXPECT_EQ(got.byte_writes, bytewise.byte_writes);
}

}  // namespace orv::testkit
