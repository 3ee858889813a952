#include "view/conversion_copy.h"

#include "runtime/memory_run.h"

namespace orv::view {
namespace {

std::string LastLine(std::string screen) {
  while (!screen.empty() && screen.back() == '\n') screen.pop_back();
  const std::size_t cut = screen.rfind('\n');
  return cut == std::string::npos ? screen : screen.substr(cut + 1);
}

}  // namespace

ConversionRun ConvertCopy(const ViewModel& model, const std::string& name, const Bytes& before) {
  // The very routine orvantik runs for the model; the mode question of a DAT
  // file is answered with Enter (the batch).
  MemoryRunResult result = RunOnMemory(MemoryFile{before}, {""}, [&](Run& run) {
    model.model->routine(run, name);
  });
  ConversionRun run;
  if (result.failure) run.failure = result.failure->text;
  run.after = std::move(result.bytes);
  run.last_line = LastLine(result.screen);
  run.change_count = result.change_count;
  return run;
}

}  // namespace orv::view
