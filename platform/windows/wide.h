// Text between the program (UTF-8 bytes) and the wide-character Windows API.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace orv::platform::windows {

// UTF-8 to UTF-16; a byte that is no UTF-8 becomes U+FFFD (so such a name is
// found nowhere rather than somewhere else).
std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The system's words for an error code, without the closing period and line end.
std::string ErrorText(DWORD error);

}  // namespace orv::platform::windows
