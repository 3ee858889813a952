// On a console the text goes through the wide-character call (whatever the
// console's code page); anywhere else the bytes go as they are, with no
// line-end translation.
#include "platform/standard_output.h"

#include <windows.h>

#include "platform/windows/wide.h"
#include "platform/windows/write_all.h"

namespace orv::platform {
namespace {

StandardWrite Failed() { return {false, windows::ErrorText(GetLastError())}; }

StandardWrite WriteWhole(DWORD which, std::string_view bytes) {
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
  const DWORD error = windows::WriteAll(handle, bytes.data(), bytes.size());
  if (error != ERROR_SUCCESS) return {false, windows::ErrorText(error)};
  return {};
}

}  // namespace

StandardWrite WriteStandardOutput(std::string_view bytes) {
  return WriteWhole(STD_OUTPUT_HANDLE, bytes);
}
StandardWrite WriteStandardError(std::string_view bytes) { return WriteWhole(STD_ERROR_HANDLE, bytes); }

}  // namespace orv::platform
