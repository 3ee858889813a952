/*
 * One counter for the whole process, at 0 from the start until AddChange.
 */
#include "runtime/change_count.h"

namespace orv {
namespace {
long g_change_count = 0;
}  // namespace

void ResetChangeCount() { g_change_count = 0; }
void AddChange() { ++g_change_count; }
long ChangeCount() { return g_change_count; }

}  // namespace orv
