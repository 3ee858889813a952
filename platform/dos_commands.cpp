/*
 * Recognizes the two command lines and builds the text of a directory listing, touching no files
 * itself. The parser cuts the line into words and returns views of them. Sorting and printing are
 * separate steps: DirListingText keeps the order it is given, so a listing by date needs
 * SortOldestFirst before it.
 */
#include "platform/dos_commands.h"

#include <algorithm>
#include <cstdio>

#include "platform/ascii.h"

namespace orv::platform {
namespace {

// The words are views into line, so they are valid only as long as its text is. Leading, repeated
// and trailing blanks yield no empty words.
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

// One file line as the DOS "dir" shows it: name and extension in their
// columns, the size, the date and the time, no digit groups.
std::string FileLine(const ListedFile& file) {
  std::string upper = UpperCased(file.name);
  std::size_t point = upper.find('.');
  std::string base = upper.substr(0, point);
  std::string extension = point == std::string::npos ? "" : upper.substr(point + 1);
  // Hours 0 and 12 both show as 12, and 13 shows as 1; the letter a or p tells them apart.
  int hour = file.hour % 12 == 0 ? 12 : file.hour % 12;
  char line[96];
  std::snprintf(line, sizeof line, "%-8s %-3s%10lld %02d-%02d-%02d %2d:%02d%c\r\n", base.c_str(),
                extension.c_str(), file.size, file.month, file.day, file.year_in_century, hour,
                file.minute, file.hour < 12 ? 'a' : 'p');
  return line;
}

}  // namespace

// The word count must be exact and the > a word of its own: "dir *.* /od >list" has four words and
// gives kNone.
DosCommand ParseDosCommand(std::string_view command_line) {
  std::vector<std::string_view> words = Words(command_line);
  DosCommand command;
  if (words.size() == 2 && UpperCased(words[0]) == "ERASE") {
    command.kind = DosCommand::Kind::kErase;
    command.name = words[1];
  } else if (words.size() == 5 && UpperCased(words[0]) == "DIR" &&
             UpperCased(words[2]) == "/OD" && words[3] == ">") {
    command.kind = DosCommand::Kind::kDir;
    command.name = words[1];
    command.listing = words[4];
  }
  return command;
}

void SortOldestFirst(std::vector<ListedFile>& files) {
  std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
    if (a.order != b.order) return a.order < b.order;
    std::string upper_a = UpperCased(a.name), upper_b = UpperCased(b.name);
    if (upper_a != upper_b) return upper_a < upper_b;
    // std::sort does not keep the order of equal elements, so names that differ only in case are
    // settled by their exact spelling.
    return a.name < b.name;
  });
}

std::string DirListingText(const std::vector<ListedFile>& files, long long free_bytes) {
  std::string text;
  long long total = 0;
  for (const ListedFile& file : files) {
    text += FileLine(file);
    total += file.size;
  }
  char summary[128];
  std::snprintf(summary, sizeof summary, "%9zu file(s)%11lld bytes\r\n%23lld bytes free\r\n",
                files.size(), total, free_bytes);
  return text + summary;
}

}  // namespace orv::platform
