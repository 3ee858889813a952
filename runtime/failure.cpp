/*
 * Throws a Failure holding its own copy of the text.
 */
#include "runtime/failure.h"

namespace orv {

void Fail(std::string_view text, FailurePlace where) {
  throw Failure{std::string(text), where};
}

}  // namespace orv
