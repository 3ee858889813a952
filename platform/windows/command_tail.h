// The Windows command line taken apart as the C runtime takes it (quotes
// group, backslashes before a quote escape it), for the platform files and
// their tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::windows {

// What follows the program name (and the blanks after it) on a command line.
std::wstring_view AfterProgramName(std::wstring_view command_line);

// The text with the grouping quotes taken out and its blanks kept as they are.
std::wstring WithoutGroupingQuotes(std::wstring_view text);

// The text cut into arguments at blanks outside quotes.
std::vector<std::wstring> SplitArguments(std::wstring_view text);

}  // namespace orv::platform::windows
