// A data file on the disk, opened for byte access. It keeps no copy of the
// bytes: the run's copy lives above (runtime/data_file.h), which reads what it
// needs, writes changed ranges, and asks for the rest below at its own moments.
// Every call goes to the system at once; nothing is cached between calls, so
// that after a wait a read sees the file as it is then.
//
// One interface, two implementations: each side of the platform (posix/,
// windows/) keeps its own native handle and file identity in a type of its
// own, private to its disk_file.cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/byte_store.h"

namespace orv::platform {

class DiskFile : public ByteStore {
 public:
  struct Opened;

  // Opens the file the name resolves to (each part looked up ignoring case),
  // for reading and writing where the system allows it, else for reading
  // only, and takes an exclusive hold on it when it can (another program's
  // hold makes every write fail as kLockedByOther). A missing file is not
  // created (kNotWritable); a directory, device or pipe is refused
  // (kNotWritable); a bad name is kBadName.
  static Opened Open(const std::string& name);

  // Writes go on after a short write; reads stop at the end of the file.
  // Reserve takes the room without lengthening the file (where the system
  // cannot, it reserves nothing), so that a kill between the reservation and
  // the write leaves the file as it was. Sync: a file system that cannot sync
  // this kind of file is no failure. CheckName: kNone when the name given to
  // Open still designates this open file (the same file, not deleted);
  // kNameLost when it was deleted, renamed away or renamed over.

  DiskError WriteRefusal() const final {
    if (!writable_) return DiskError::kNotWritable;
    if (locked_by_other_) return DiskError::kLockedByOther;
    return DiskError::kNone;
  }

 protected:
  // How the open left the file: opened for reading only, or held by another program.
  DiskFile(bool writable, bool locked_by_other)
      : writable_(writable), locked_by_other_(locked_by_other) {}

 private:
  bool writable_;
  bool locked_by_other_;
};

struct DiskFile::Opened {
  std::unique_ptr<DiskFile> file;  // null when the open failed
  DiskError error = DiskError::kNone;
};

}  // namespace orv::platform
