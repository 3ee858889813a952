// Where a user finds the whole manual on this system: the man page, or on
// Windows, where there is no man, its text in the zip beside the program.
#pragma once

#include <string_view>

namespace orv::platform {

#ifdef _WIN32
inline constexpr std::string_view kWholeManual = "orvantik.txt beside orvantik.exe";
#else
inline constexpr std::string_view kWholeManual = "'man orvantik'";
#endif

}  // namespace orv::platform
