#include "platform/commands.h"
#include "platform/data_file_names.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "platform/ascii.h"
#include "platform/dos_commands.h"
#include "platform/name_paths.h"
#include "platform/names.h"
#include "platform/posix/descriptors.h"
#include "platform/posix/open_name.h"

namespace orv::platform {
namespace {

// The listing file this run made itself. It stays open from the "dir" that
// wrote it until it is read back, and is read through that descriptor, never
// by its name again: another program may give the name to another file
// meanwhile. A later listing of the run may replace its text; no other file
// is ever written, read or erased through its name.
struct MadeListing {
  bool made = false;
  std::string name;  // as the "dir" named it
  dev_t device = 0;
  ino_t inode = 0;
  UniqueFd fd;  // open while its text is this run's listing
};
MadeListing g_listing;

bool IsMadeListing(const struct stat& st) {
  return g_listing.made && st.st_dev == g_listing.device && st.st_ino == g_listing.inode;
}

bool IsListingName(std::string_view name) {
  return g_listing.made && UpperCased(name) == UpperCased(g_listing.name);
}

bool IsOutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// Removes the run's own listing at path, and only it. No call removes a name
// only while it is still a given file, so whatever the name holds is first
// moved aside under a name of this run's own, and removed there when it is
// the listing; another program's file found there goes back under its name
// (never over a file that took the name in between).
bool RemoveOwnListing(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string aside = path.substr(0, slash == std::string::npos ? 0 : slash + 1) +
                            ".orvtemp-" + std::to_string(getpid()) + ".fil";
  struct stat st;
  if (lstat(aside.c_str(), &st) == 0 || errno != ENOENT) return false;  // not a name to take
  if (rename(path.c_str(), aside.c_str()) != 0) return false;
  if (lstat(aside.c_str(), &st) == 0 && IsMadeListing(st)) return unlink(aside.c_str()) == 0;
  if (link(aside.c_str(), path.c_str()) == 0) {
    unlink(aside.c_str());
  } else if (errno != EEXIST) {
    rename(aside.c_str(), path.c_str());  // a file system without hard links
  }
  return false;
}

void Erase(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists || !OrdinaryFileExists(name)) return;
  // Once the run has made its listing, another file under its name is not
  // the run's to erase.
  if (IsListingName(name)) {
    if (RemoveOwnListing(resolved->path)) g_listing = MadeListing{};
    return;
  }
  // A file left by an earlier run. A link goes, not what it points to.
  unlink(resolved->path.c_str());
}

// The files a pattern matches, in the listing's order: oldest first.
std::string Listing(std::string_view pattern) {
  std::string directory;
  std::vector<ListedFile> files = ListedFiles(pattern, directory);
  long long free_bytes = 0;
  struct statvfs fs;
  if (statvfs(directory.empty() ? "." : directory.c_str(), &fs) == 0) {
    free_bytes = static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
  }
  return DirListingText(files, free_bytes);
}

// Writes the text from the start of the run's listing, which then ends there.
bool WriteListing(int fd, std::string_view text) {
  return ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, text) == 0;
}

void ListInto(std::string_view pattern, std::string_view listing_name) {
  if (IsBadFileName(pattern) || IsBadFileName(listing_name) || HasWildcard(listing_name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(listing_name);
  if (!resolved) return;
  // The text first, so that a folder that cannot be read leaves no listing.
  const std::string text = Listing(pattern);
  if (IsListingName(listing_name)) {
    // The run's own listing, still in place: its text is replaced. Anything
    // else found under its name (put there by another program) is left
    // alone, and there is no listing then.
    struct stat st;
    if (lstat(resolved->path.c_str(), &st) == 0) {
      if (!IsMadeListing(st) || !g_listing.fd.valid() || !WriteListing(g_listing.fd.get(), text)) {
        g_listing.fd.Reset();
      }
      return;
    }
    if (errno != ENOENT) {
      g_listing.fd.Reset();
      return;
    }
  }
  // Made anew, never opened when something is there already (a file or a
  // link that appeared since the erase): then there is no listing.
  OpenedName listing = OpenOrdinaryPath(resolved->path, O_RDWR | O_NOFOLLOW | O_CREAT | O_EXCL);
  if (listing.error == NameOpenError::kSystem && IsOutOfDescriptors(listing.system_error)) {
    throw OutOfFileHandles{};
  }
  if (listing.error != NameOpenError::kNone) return;
  g_listing.made = true;
  g_listing.name = std::string(listing_name);
  g_listing.device = listing.st.st_dev;
  g_listing.inode = listing.st.st_ino;
  g_listing.fd = std::move(listing.fd);
  if (!WriteListing(g_listing.fd.get(), text)) g_listing.fd.Reset();
}

}  // namespace

std::vector<ListedFile> ListedFiles(std::string_view pattern, std::string& directory) {
  std::vector<std::string> names = MatchingOrdinaryFiles(pattern, directory);
  std::vector<ListedFile> files;
  for (std::string& name : names) {
    struct stat st;
    if (stat(JoinPath(directory, name).c_str(), &st) != 0) continue;
    ListedFile file;
    file.name = std::move(name);
    file.order = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    struct tm local {};
    time_t seconds = st.st_mtim.tv_sec;
    localtime_r(&seconds, &local);
    file.month = local.tm_mon + 1;
    file.day = local.tm_mday;
    file.year_in_century = local.tm_year % 100;
    file.hour = local.tm_hour;
    file.minute = local.tm_min;
    file.size = static_cast<long long>(st.st_size);
    files.push_back(std::move(file));
  }
  SortOldestFirst(files);
  return files;
}

void RunCommandLine(std::string_view command_line) {
  DosCommand command = ParseDosCommand(command_line);
  if (command.kind == DosCommand::Kind::kErase) {
    Erase(command.name);
  } else if (command.kind == DosCommand::Kind::kDir) {
    ListInto(command.name, command.listing);
  }
}

std::optional<std::string> ReadListingMadeByThisRun(std::string_view name) {
  if (!IsListingName(name) || !g_listing.fd.valid()) return std::nullopt;
  UniqueFd fd = std::move(g_listing.fd);  // closed once read
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = RetryOnSignal(
        [&] { return pread(fd.get(), chunk, sizeof chunk, static_cast<off_t>(text.size())); });
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace orv::platform
