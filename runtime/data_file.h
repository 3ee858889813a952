// Byte access to the one open radio data file. Positions are 1-based
// (position 1 is the first byte of the file).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orv {

// The bytes of one open data file. The disk store lives behind the platform
// layer; an in-memory store (memory_store.h) serves tests and previews.
// Offsets are 0-based; the store throws Failure for what it cannot do.
class ByteStore {
 public:
  virtual ~ByteStore() = default;
  // The byte at offset, or 0 past the end.
  virtual int Read(std::int64_t offset) = 0;
  // Past the end the file is lengthened, the gap filled with 0. Reads see the
  // byte at once; it reaches the file at once or at the latest with Flush.
  virtual void Write(std::int64_t offset, std::uint8_t value) = 0;
  // An entry is done: what it wrote goes to the file now, in one piece.
  virtual void Flush() {}
  // The length in bytes.
  virtual std::int64_t Size() const = 0;
  // Brings what was written to the medium and releases the file.
  virtual void Close() = 0;
};

// Opens the store for a data file name; throws Failure when it cannot.
using ByteStoreOpener = std::function<std::unique_ptr<ByteStore>(const std::string& name)>;

// Opens a file on the disk, as the real program does.
std::unique_ptr<ByteStore> OpenDiskStore(const std::string& name);

// The data file of a run: closed, or open on one store.
class RadioDataFile {
 public:
  explicit RadioDataFile(ByteStoreOpener opener = OpenDiskStore) : opener_(std::move(opener)) {}
  RadioDataFile(const RadioDataFile&) = delete;
  RadioDataFile& operator=(const RadioDataFile&) = delete;
  // A file still open when the run is left is released (see Release).
  ~RadioDataFile() { Release(); }

  void Open(const std::string& name);
  int ReadByte(std::int64_t position);
  void WriteByte(std::int64_t position, int value);
  // Brings what was written to the medium and closes; a failure to do so is
  // reported like any other.
  void Close();
  // Closes quietly after a failure; what was written stays written.
  void Release();
  // Lets the file go when the screen has failed: bytes not yet written (an
  // entry not yet done, writes held) are dropped, not written.
  void Abandon() { store_.reset(); }
  bool IsOpen() const { return store_ != nullptr; }
  // The open file's length in bytes (for layouts that must not reach past it).
  std::int64_t Size();

  // Converters call this after each entry (a code word with its flag byte, a
  // frequency field with its code byte) is wholly written: a stop asked for
  // by a signal takes effect here and nowhere inside an entry.
  void EntryDone();

 private:
  ByteStore& Store();

  ByteStoreOpener opener_;
  std::unique_ptr<ByteStore> store_;
};

}  // namespace orv
