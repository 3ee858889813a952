#include "platform/commands.h"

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

void Erase(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists || !OrdinaryFileExists(name)) return;
  unlink(resolved->path.c_str());  // a link goes, not what it points to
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

std::string Listing(std::string_view pattern) {
  std::string directory;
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
  int fd;
  do {
    fd = open(resolved->path.c_str(),
              O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) WriteAll(fd, Listing(pattern));
  close(fd);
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

std::optional<std::string> ReadTextFile(std::string_view name) {
  if (name.empty() || IsBadFileName(name) || HasWildcard(name)) return std::nullopt;
  std::optional<ResolvedPath> resolved = ResolveName(name);
  if (!resolved || !resolved->exists) return std::nullopt;
  int fd;
  do {
    fd = open(resolved->path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return text;
}

}  // namespace orv::platform
