/*
 * Applies the steps in table order, each to the code left so far, and reports every change through
 * on_step.
 */
#include "convert800/tk940_steps.h"

namespace orv {

void ApplyTk940Steps(const CodeBytes& code, const std::function<void(const CodeBytes&)>& on_step) {
  CodeBytes current = code;
  for (const CodeMove& step : kTk940Steps) {
    if (std::optional<CodeBytes> raised = ApplyCodeMove(step, current)) {
      current = *raised;
      on_step(current);
    }
  }
}

}  // namespace orv
