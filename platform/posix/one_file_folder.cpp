/*
 * Makes a folder the process's working directory, empties it and writes at most one file there.
 * EnterOneFileFolder must enter the folder before calling EmptyCurrentFolder, which deletes from
 * whatever directory is current. Once entered, the folder stays the working directory, even when a
 * later step fails.
 */
#include "platform/one_file_folder.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/posix/descriptors.h"

namespace orv::platform {
namespace {

constexpr std::size_t kLongestEntryName = 255;

// The explicit length 2 keeps the NUL in the search set; a plain literal would end at the slash.
bool FileCanBeCalled(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= kLongestEntryName &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Removes every entry of the current directory (it holds files only).
bool EmptyCurrentFolder() {
  DIR* dir = opendir(".");
  if (dir == nullptr) return false;
  // Names are gathered first, because unlinking while readdir walks the directory could leave
  // entries unseen.
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
  }
  closedir(dir);
  for (const std::string& entry : names) {
    if (unlink(entry.c_str()) != 0) return false;
  }
  return true;
}

}  // namespace

bool EnterOneFileFolder(const std::string& folder, const std::string& name,
                        const std::vector<std::uint8_t>& bytes) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (chdir(folder.c_str()) != 0 || !EmptyCurrentFolder()) return false;
  // An unusable name still counts as success, with the folder left empty.
  if (!FileCanBeCalled(name)) return true;
  UniqueFd fd(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) return false;
  return WriteAll(fd.get(), bytes.data(), bytes.size()) == 0;
}

}  // namespace orv::platform
