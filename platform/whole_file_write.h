// Writing a new file whole, so that it is either there complete or not there
// at all: the converted copy that orvantik-view writes beside a user's data
// file. Nothing in this function looks at or changes any other file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform {

enum class WholeWriteError {
  kNone,
  kNotAFileName,  // empty, or ending with a separator
  kExists,      // the path names an existing file and replacing was not asked for
  kNotRegular,  // the path names a link, a folder, a device, a fifo or a socket
  kNoFolder,    // the folder of the path does not exist, or is not a folder
  kNoAccess,    // the system refused to create or replace the file there
  kMediumFull,  // no room, or a size limit reached (ENOSPC, EDQUOT, EFBIG)
  kIo,          // any other failure
};

struct WholeWriteResult {
  WholeWriteError error = WholeWriteError::kNone;
  std::string reason;  // the system's words, for kNoAccess, kMediumFull and kIo;
                       // for kNotRegular what is there: "a folder"
  // The temporary file's path (in path's folder), when it could not be
  // removed: with kNone a second name of the copy, else what is left of it.
  std::string left_over = {};
};

// Makes the file at path (taken as the system spells it: no name rules, no
// case folding) hold exactly bytes, in this order:
//   1. a temporary file is created in path's own folder (so that step 4 is a
//      rename within one file system), readable and writable by the owner and
//      as the umask allows others;
//   2. bytes are written to it whole, then brought to the medium (fsync);
//   3. an entry at path that is no regular file (a symbolic link, even a
//      dangling one, a folder, a device, a fifo, a socket) refuses the write
//      with kNotRegular, replace or not: only a regular file is ever replaced,
//      so that --force never puts a file where a device was; without replace,
//      an existing file refuses the write with kExists, and that test is one
//      step with the rename, so that a file appearing meanwhile is never
//      overwritten; with replace, an existing regular file is replaced;
//   4. the temporary file is renamed to path, and the folder is brought to
//      the medium, so that the new name survives a power cut.
// On any failure the temporary file is removed and path is as it was before
// (absent, or the old file untouched). The stop signals (Ctrl+C, SIGTERM,
// SIGHUP) are held from step 1 to the end and act only once the call has
// returned, so that an interrupted run leaves neither a half file at path nor
// a temporary file; a write past the process's file-size limit fails with
// kMediumFull instead of ending the program. Only a kill that cannot be held
// (SIGKILL, a power cut) may leave the temporary file, never a half file at
// path: its name is ".orvtmp" + eight random letters, in path's folder (a
// length of its own, so that any name the folder takes can be written).
WholeWriteResult WriteWholeFile(std::string_view path, const std::vector<std::uint8_t>& bytes,
                                bool replace);

// True when both names designate one and the same existing file (a link or
// another spelling of the same file included).
bool SameExistingFile(std::string_view a, std::string_view b);

}  // namespace orv::platform
