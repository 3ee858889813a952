// On a console the text goes through the wide-character call (whatever the
// console's code page); anywhere else the bytes go as they are, with no
// line-end translation.
#include "platform/standard_output.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace orv::platform {
namespace {

StandardWrite Failed() { return {false, windows::ErrorText(GetLastError())}; }

StandardWrite WriteAll(DWORD which, std::string_view bytes) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    return bytes.empty() ? StandardWrite{} : StandardWrite{false, "no standard handle"};
  }
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    std::wstring text = windows::Wide(bytes);
    std::wstring_view rest = text;
    while (!rest.empty()) {
      DWORD n = 0;
      const DWORD ask = rest.size() > 8192 ? 8192 : static_cast<DWORD>(rest.size());
      if (!WriteConsoleW(handle, rest.data(), ask, &n, nullptr) || n == 0) return Failed();
      rest.remove_prefix(n);
    }
    return {};
  }
  while (!bytes.empty()) {
    DWORD n = 0;
    const DWORD ask = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), ask, &n, nullptr)) return Failed();
    if (n == 0) {
      Sleep(10);
      continue;
    }
    bytes.remove_prefix(n);
  }
  return {};
}

}  // namespace

StandardWrite WriteStandardOutput(std::string_view bytes) {
  return WriteAll(STD_OUTPUT_HANDLE, bytes);
}
StandardWrite WriteStandardError(std::string_view bytes) { return WriteAll(STD_ERROR_HANDLE, bytes); }

}  // namespace orv::platform
