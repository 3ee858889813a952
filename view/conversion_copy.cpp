#include "view/conversion_copy.h"

#include "runtime/capture_console.h"
#include "runtime/change_count.h"
#include "runtime/data_file.h"
#include "runtime/failure.h"
#include "runtime/memory_store.h"

namespace orv::view {
namespace {

std::string LastLine(std::string screen) {
  while (!screen.empty() && screen.back() == '\n') screen.pop_back();
  const std::size_t cut = screen.rfind('\n');
  return cut == std::string::npos ? screen : screen.substr(cut + 1);
}

}  // namespace

ConversionRun ConvertCopy(const ViewModel& model, const std::string& name, const Bytes& before) {
  MemoryFile copy{before};
  UseByteStoreOpener([&](const std::string&) { return OpenMemoryStore(copy); });
  // Outlives the run: the console seam keeps a reference to it.
  static CaptureConsole console;
  console = CaptureConsole{{""}};
  UseConsole(console);
  ResetChangeCount();

  ConversionRun run;
  try {
    RunModelConverter(model, name);
  } catch (const Failure& failure) {
    run.failure = failure.text;
    ReleaseRadioDataFile();
  }
  UseByteStoreOpener({});
  run.after = copy.bytes;
  run.last_line = LastLine(console.Screen());
  return run;
}

}  // namespace orv::view
