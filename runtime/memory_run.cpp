#include "runtime/memory_run.h"

#include "runtime/capture_console.h"

namespace orv {

MemoryRunResult RunOnStore(const ByteStoreOpener& opener, std::vector<std::string> replies,
                           const std::function<void(Run&)>& routine) {
  CaptureConsole io(std::move(replies));
  MemoryRunResult result;
  {
    Run run(io, opener);
    try {
      routine(run);
    } catch (const Failure& failure) {
      result.failure = failure;
    } catch (const BreakRequest&) {
      result.broke = true;
    }
    run.file.CloseWithoutReport();
    result.change_count = run.change_count;
  }
  result.screen = io.Screen();
  result.key_waits = io.KeyWaits();
  return result;
}

MemoryRunResult RunOnMemory(MemoryFile file, std::vector<std::string> replies,
                            const std::function<void(Run&)>& routine) {
  MemoryRunResult result = RunOnStore(
      [&file](const std::string&) { return OpenMemoryStore(file); }, std::move(replies), routine);
  // The store worked on file by reference, so its bytes are taken only after RunOnStore has
  // returned.
  result.bytes = std::move(file.bytes);
  return result;
}

}  // namespace orv
