#include "platform/own_window.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/ascii.h"

namespace orv::platform {

// A terminal window belongs to the shell that started the program.
bool ConsoleIsOwnWindow() { return false; }

void KeepOwnWindowUntilAKey() {}

std::vector<std::string> OrdinaryFilesHere() {
  std::vector<std::string> names;
  DIR* folder = opendir(".");
  if (folder == nullptr) return names;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    struct stat facts {};
    if (name.empty() || name[0] == '.') continue;  // hidden, as DOS hides them
    if (lstat(name.c_str(), &facts) == 0 && S_ISREG(facts.st_mode)) names.push_back(name);
  }
  closedir(folder);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperCased(a) < UpperCased(b);
  });
  return names;
}

}  // namespace orv::platform
