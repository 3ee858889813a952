#include "platform/commands.h"
#include "platform/data_file_names.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/ascii.h"
#include "platform/name_paths.h"
#include "platform/names.h"
#include "platform/posix/open_name.h"

namespace orv::platform {
namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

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

struct ListedFile {
  std::string name;
  struct timespec modified;
  long long size;
};

// One file line as the DOS "dir" shows it: name and extension in their
// columns, the size, the date and the time, no digit groups.
std::string FileLine(const ListedFile& file) {
  std::string upper = UpperCased(file.name);
  std::size_t point = upper.find('.');
  std::string base = upper.substr(0, point);
  std::string extension = point == std::string::npos ? "" : upper.substr(point + 1);
  struct tm local {};
  time_t seconds = file.modified.tv_sec;
  localtime_r(&seconds, &local);
  int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char line[96];
  std::snprintf(line, sizeof line, "%-8s %-3s%10lld %02d-%02d-%02d %2d:%02d%c\r\n", base.c_str(),
                extension.c_str(), file.size, local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, hour, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
  return line;
}

// The files a pattern matches, in the listing's order: oldest first.
std::vector<ListedFile> ListedFiles(std::string_view pattern, std::string& directory) {
  std::vector<std::string> names = MatchingOrdinaryFiles(pattern, directory);
  std::vector<ListedFile> files;
  for (std::string& name : names) {
    struct stat st;
    if (stat(JoinPath(directory, name).c_str(), &st) != 0) continue;
    files.push_back({std::move(name), st.st_mtim, static_cast<long long>(st.st_size)});
  }
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec < b.modified.tv_sec;
    if (a.modified.tv_nsec != b.modified.tv_nsec) return a.modified.tv_nsec < b.modified.tv_nsec;
    std::string upper_a = UpperCased(a.name), upper_b = UpperCased(b.name);
    if (upper_a != upper_b) return upper_a < upper_b;
    return a.name < b.name;
  });
  return files;
}

std::string Listing(std::string_view pattern) {
  std::string directory;
  std::vector<ListedFile> files = ListedFiles(pattern, directory);
  std::string text;
  long long total = 0;
  for (const ListedFile& file : files) {
    text += FileLine(file);
    total += file.size;
  }
  long long free_bytes = 0;
  struct statvfs fs;
  if (statvfs(directory.empty() ? "." : directory.c_str(), &fs) == 0) {
    free_bytes = static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize);
  }
  char summary[128];
  std::snprintf(summary, sizeof summary, "%9zu file(s)%11lld bytes\r\n%23lld bytes free\r\n",
                files.size(), total, free_bytes);
  return text + summary;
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

void RunCommandLine(std::string_view command_line) {
  std::vector<std::string_view> words = Words(command_line);
  if (words.size() == 2 && UpperCased(words[0]) == "ERASE") {
    Erase(words[1]);
  } else if (words.size() == 5 && UpperCased(words[0]) == "DIR" && UpperCased(words[2]) == "/OD" &&
             words[3] == ">") {
    ListInto(words[1], words[4]);
  }
}

bool IsListingMadeByThisRun(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return false;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  struct stat st;
  return resolved && resolved->exists && lstat(resolved->path.c_str(), &st) == 0 &&
         S_ISREG(st.st_mode) && IsMadeListing(st);
}

FoundDataFile FindDataFile(std::string_view spelling) {
  FoundDataFile found;
  found.present = OrdinaryFileExists(spelling);
  std::optional<ResolvedPath> resolved = HasWildcard(spelling) ? std::nullopt : ResolveName(spelling);
  found.path = resolved && resolved->exists ? resolved->path : std::string(spelling);
  return found;
}

std::optional<std::string> ListedFileSpelling(std::string_view listed_name) {
  if (listed_name.empty() || IsBadFileName(listed_name) || HasWildcard(listed_name) ||
      listed_name.find_first_of("/\\:") != std::string_view::npos) {
    return std::nullopt;
  }
  std::string directory;
  std::vector<ListedFile> files = ListedFiles("*.*", directory);
  const std::string wanted = UpperCased(listed_name);
  for (auto file = files.rbegin(); file != files.rend(); ++file) {
    if (UpperCased(file->name) == wanted) return file->name;
  }
  return std::nullopt;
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
