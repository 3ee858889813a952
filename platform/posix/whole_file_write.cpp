#include "platform/whole_file_write.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "platform/posix/open_name.h"
#include "platform/posix/stop_signal_set.h"

namespace orv::platform {
namespace {

WholeWriteResult Failed(int system_error) {
  WholeWriteError error = WholeWriteError::kIo;
  if (system_error == ENOSPC || system_error == EDQUOT || system_error == EFBIG) {
    error = WholeWriteError::kMediumFull;
  } else if (system_error == EACCES || system_error == EPERM || system_error == EROFS) {
    error = WholeWriteError::kNoAccess;
  }
  return {error, std::strerror(system_error)};
}

// Holds the stop signals and SIGXFSZ's default action off for one write, and
// puts both back as they were (a held stop signal then acts).
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t stops = StopSignalSet();
    sigprocmask(SIG_BLOCK, &stops, &mask_before_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &xfsz_before_);
  }
  ~HeldSignals() {
    sigaction(SIGXFSZ, &xfsz_before_, nullptr);
    sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t mask_before_;
  struct sigaction xfsz_before_ {};
};

std::string RandomLetters(int count) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device source;
  std::string letters;
  for (int i = 0; i < count; ++i) letters += kLetters[source() % (sizeof kLetters - 1)];
  return letters;
}

// What stands at a name that is no regular file, in the user's words.
std::string KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a fifo";
  if (S_ISSOCK(mode)) return "a socket";
  return "another kind of entry";
}

// Gives the temporary file the name without replacing anything there: a
// hard link where the file system has them, else a rename that refuses an
// existing name, else (a file system with neither) a test and a rename.
// kept: the temporary name is still there (a second name of the file).
int LinkWithoutReplacing(int folder, const std::string& temporary, const std::string& name,
                         bool& kept) {
  if (linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0) {
    kept = unlinkat(folder, temporary.c_str(), 0) != 0;
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return errno;
#ifdef RENAME_NOREPLACE
  if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
#endif
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return renameat(folder, temporary.c_str(), folder, name.c_str()) == 0 ? 0 : errno;
}

}  // namespace

WholeWriteResult WriteWholeFile(std::string_view path, const std::vector<std::uint8_t>& bytes,
                                bool replace) {
  const std::size_t slash = path.rfind('/');
  const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  if (name.empty() || name == "." || name == "..") return {WholeWriteError::kNotAFileName, ""};
  const std::string folder_path = slash == std::string_view::npos ? std::string(".")
                                  : slash == 0 ? std::string("/")
                                               : std::string(path.substr(0, slash));

  HeldSignals held;
  UniqueFd folder(RetryOnSignal(
      [&] { return open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (folder.get() < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {WholeWriteError::kNoFolder, ""};
    return Failed(error);
  }
  struct stat st;
  if (fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(st.st_mode)) return {WholeWriteError::kNotRegular, KindOf(st.st_mode)};
    if (!replace) return {WholeWriteError::kExists, ""};
  }

  std::string temporary;
  UniqueFd file;
  for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
    temporary = ".orvtmp" + RandomLetters(8);
    file = UniqueFd(RetryOnSignal([&] {
      return openat(folder.get(), temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    }));
    if (file.get() < 0 && errno != EEXIST) return Failed(errno);
  }
  if (file.get() < 0) return Failed(EEXIST);

  bool kept = false;
  int error = WriteAll(file.get(), bytes.data(), bytes.size());
  if (error == kNothingWritten) error = ENOSPC;  // a file that takes nothing has no room
  if (error == 0 && fsync(file.get()) != 0) error = errno;
  // Closed here, so that a failing close is seen.
  if (close(file.Release()) != 0 && error == 0) error = errno;
  if (error == 0) {
    if (replace) {
      error = renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) == 0 ? 0 : errno;
    } else {
      error = LinkWithoutReplacing(folder.get(), temporary, name, kept);
    }
  }
  // Said, not kept quiet: a name of the folder the user never asked for.
  const std::string temporary_path =
      slash == std::string_view::npos ? temporary : folder_path + (slash == 0 ? "" : "/") + temporary;
  if (error != 0) {
    WholeWriteResult failed = error == EEXIST && !replace ? WholeWriteResult{WholeWriteError::kExists, ""}
                                                          : Failed(error);
    if (unlinkat(folder.get(), temporary.c_str(), 0) != 0) failed.left_over = temporary_path;
    return failed;
  }
  // The new name reaches the medium with the folder. The file is complete
  // under its name by now, so a folder that cannot be synced (some network
  // file systems refuse) is no failure of the write.
  fsync(folder.get());
  WholeWriteResult written;
  if (kept) written.left_over = temporary_path;
  return written;
}

bool SameExistingFile(std::string_view a, std::string_view b) {
  struct stat first;
  struct stat second;
  if (stat(std::string(a).c_str(), &first) != 0 || stat(std::string(b).c_str(), &second) != 0) {
    return false;
  }
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace orv::platform
