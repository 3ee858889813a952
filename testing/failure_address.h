// The address a failure report shows for a place, "MMMM:SSSS" in upper-case
// hex, formed here on its own so that a test pins the text the user sees
// rather than the program's constant.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/failure.h"

namespace orv::testkit {

inline std::string AddressOf(const FailurePlace& where) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(where.module),
                static_cast<unsigned>(where.site));
  return text;
}

}  // namespace orv::testkit
