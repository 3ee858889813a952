#include "platform/command_line.h"

#include <windows.h>

#include "platform/windows/command_tail.h"
#include "platform/windows/wide.h"

namespace orv::platform {
namespace windows {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Goes through the text as the C runtime does; each argument is handed to
// take, and with split false the whole text is one argument, blanks kept.
template <typename Take>
void Parse(std::wstring_view text, bool split, Take take) {
  std::wstring argument;
  bool in_quotes = false;
  bool any = false;  // an argument has begun (a pair of quotes makes an empty one)
  std::size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (split && !in_quotes && IsBlank(c)) {
      if (any) take(std::move(argument));
      argument.clear();
      any = false;
      ++i;
      continue;
    }
    any = true;
    if (c == L'\\') {
      std::size_t count = 0;
      while (i < text.size() && text[i] == L'\\') {
        ++count;
        ++i;
      }
      if (i < text.size() && text[i] == L'"') {
        argument.append(count / 2, L'\\');
        if (count % 2 == 1) {
          argument.push_back(L'"');
          ++i;
        }
      } else {
        argument.append(count, L'\\');
      }
      continue;
    }
    if (c == L'"') {
      if (in_quotes && i + 1 < text.size() && text[i + 1] == L'"') {
        argument.push_back(L'"');  // "" inside quotes is one quote
        i += 2;
        continue;
      }
      in_quotes = !in_quotes;
      ++i;
      continue;
    }
    argument.push_back(c);
    ++i;
  }
  if (any || !split) take(std::move(argument));
}

}  // namespace

std::wstring_view AfterProgramName(std::wstring_view command_line) {
  std::size_t i = 0;
  if (!command_line.empty() && command_line.front() == L'"') {
    // A quoted program name ends at the next quote; backslashes are no escapes there.
    std::size_t close = command_line.find(L'"', 1);
    i = close == std::wstring_view::npos ? command_line.size() : close + 1;
  }
  while (i < command_line.size() && !IsBlank(command_line[i])) ++i;
  while (i < command_line.size() && IsBlank(command_line[i])) ++i;
  return command_line.substr(i);
}

std::wstring WithoutGroupingQuotes(std::wstring_view text) {
  std::wstring whole;
  Parse(text, false, [&](std::wstring argument) { whole = std::move(argument); });
  return whole;
}

std::vector<std::wstring> SplitArguments(std::wstring_view text) {
  std::vector<std::wstring> arguments;
  Parse(text, true, [&](std::wstring argument) { arguments.push_back(std::move(argument)); });
  return arguments;
}

}  // namespace windows

// The runtime's argv is not used: it holds "?" for what the ANSI code page
// lacks, and it has lost the blanks as typed.
std::string CommandLineText(int, char**) {
  return windows::Narrow(
      windows::WithoutGroupingQuotes(windows::AfterProgramName(GetCommandLineW())));
}

std::vector<std::string> CommandArguments(int, char**) {
  std::vector<std::string> arguments;
  for (const std::wstring& argument :
       windows::SplitArguments(windows::AfterProgramName(GetCommandLineW()))) {
    arguments.push_back(windows::Narrow(argument));
  }
  return arguments;
}

}  // namespace orv::platform
