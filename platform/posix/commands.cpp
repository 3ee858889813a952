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
#include "platform/posix/open_name.h"

namespace orv::platform {
namespace {

// The listing file this run made itself: a later listing of the run may
// replace its text, and no other file is ever written through its name.
struct MadeListing {
  bool made = false;
  dev_t device = 0;
  ino_t inode = 0;
};
MadeListing g_listing;

bool IsMadeListing(const struct stat& st) {
  return g_listing.made && st.st_dev == g_listing.device && st.st_ino == g_listing.inode;
}

void Erase(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists || !OrdinaryFileExists(name)) return;
  struct stat st;
  const bool ours = lstat(resolved->path.c_str(), &st) == 0 && IsMadeListing(st);
  // A link goes, not what it points to.
  if (unlink(resolved->path.c_str()) == 0 && ours) g_listing.made = false;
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

void ListInto(std::string_view pattern, std::string_view listing_name) {
  if (IsBadFileName(pattern) || IsBadFileName(listing_name) || HasWildcard(listing_name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(listing_name);
  if (!resolved) return;
  constexpr int kListingFlags = O_WRONLY | O_NOFOLLOW;
  OpenedName listing;
  if (g_listing.made) {
    // The run's own listing, still in place: its text is replaced. Anything
    // else found under its name (put there by another program) is left alone.
    listing = OpenOrdinaryPath(resolved->path, kListingFlags);
    if (listing.error == NameOpenError::kNone &&
        (!IsMadeListing(listing.st) || ftruncate(listing.fd.get(), 0) != 0)) {
      return;
    }
    if (listing.error == NameOpenError::kNotOrdinary) return;
    if (listing.error == NameOpenError::kSystem && listing.system_error != ENOENT) return;
  }
  if (!listing.fd.valid()) {
    // Made anew, never opened when something is there already (a file or a
    // link that appeared since the erase): then there is no listing.
    listing = OpenOrdinaryPath(resolved->path, kListingFlags | O_CREAT | O_EXCL);
    if (listing.error != NameOpenError::kNone) return;
    g_listing = {true, listing.st.st_dev, listing.st.st_ino};
  }
  WriteAll(listing.fd.get(), Listing(pattern));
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

bool IsListingMadeByThisRun(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return false;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  struct stat st;
  return resolved && resolved->exists && lstat(resolved->path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && IsMadeListing(st);
}

std::optional<std::string> ReadTextFile(std::string_view name) {
  // Never through a link: the listing is the run's own file.
  const OpenedName opened = OpenOrdinaryName(name, O_RDONLY | O_NOFOLLOW);
  if (opened.error != NameOpenError::kNone) return std::nullopt;
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = RetryOnSignal([&] { return read(opened.fd.get(), chunk, sizeof chunk); });
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace orv::platform
