// The number of frequency fields changed, or Tunedit entries accepted, in this run.
#pragma once

namespace orv {

void ResetChangeCount();
void AddChange();
long ChangeCount();

}  // namespace orv
