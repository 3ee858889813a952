// The functions the page's script calls in the WebAssembly module. The script
// copies the name, the file and the replies in, calls one function, and
// copies what it left in the slots out.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "platform/one_file_folder.h"
#include "web/page_run.h"

namespace {

using orv::web::Bytes;

// The folder that holds only the page's file while it is open.
constexpr const char* kFolder = "/orvantik";

enum Slot { kOut, kErr, kBytes, kRadio, kPackage, kWhyNot, kSlots };

struct Held {
  std::string name;
  Bytes bytes;
  int exit_code = 0;  // of the last run
  std::string slots[kSlots];
} held;

void Keep(Slot slot, std::string text) { held.slots[slot] = std::move(text); }

std::string Text(const char* data, std::size_t size) { return std::string(data, size); }

}  // namespace

extern "C" {

// The file the page works on from now on; false when its folder cannot be made.
EMSCRIPTEN_KEEPALIVE int orv_open_file(const char* name, std::size_t name_size,
                                       const std::uint8_t* bytes, std::size_t size) {
  held.name = Text(name, name_size);
  held.bytes.assign(bytes, bytes + size);
  return orv::platform::EnterOneFileFolder(kFolder, held.name, held.bytes) ? 1 : 0;
}

// One run over the file opened; the state (0 done, 1 waiting, 2 failed); the
// exit code by orv_exit_code. Slots: standard output, standard error, the file.
EMSCRIPTEN_KEEPALIVE int orv_run(const char* input, std::size_t size, int end_of_input) {
  orv::web::PageRun run =
      orv::web::RunForPage(held.name, held.bytes, std::string_view(input, size), end_of_input != 0);
  held.exit_code = run.exit_code;
  Keep(kOut, std::move(run.out));
  Keep(kErr, std::move(run.err));
  Keep(kBytes, std::string(run.bytes.begin(), run.bytes.end()));
  switch (run.state) {
    case orv::web::RunState::kDone: return 0;
    case orv::web::RunState::kWaiting: return 1;
    case orv::web::RunState::kFailed: return 2;
  }
  return 2;
}
EMSCRIPTEN_KEEPALIVE int orv_exit_code() { return held.exit_code; }

// The preview table of the file opened (out: CSV, err: notes); the exit code.
EMSCRIPTEN_KEEPALIVE int orv_preview() {
  orv::web::PageReport report = orv::web::PreviewForPage(held.name);
  Keep(kOut, std::move(report.out));
  Keep(kErr, std::move(report.err));
  return report.exit_code;
}

// The same table for a copy a run made; 0 when there is none.
EMSCRIPTEN_KEEPALIVE int orv_copy_table(const std::uint8_t* copy, std::size_t size) {
  orv::web::PageReport report = orv::web::CopyTableForPage(held.name, Bytes(copy, copy + size));
  Keep(kOut, std::move(report.out));
  Keep(kErr, std::move(report.err));
  return report.exit_code == 0 ? 1 : 0;
}

// What the file is for (slots: radio, package, why not); 1 when known.
EMSCRIPTEN_KEEPALIVE int orv_recognise() {
  orv::web::Recognised recognised = orv::web::RecogniseForPage(held.name, held.bytes);
  Keep(kRadio, recognised.radio);
  Keep(kPackage, recognised.package);
  Keep(kWhyNot, recognised.why_not);
  return recognised.known ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* orv_slot_data(int slot) { return held.slots[slot].data(); }
EMSCRIPTEN_KEEPALIVE std::size_t orv_slot_size(int slot) { return held.slots[slot].size(); }
EMSCRIPTEN_KEEPALIVE const char* orv_version() { return ORVANTIK_VERSION; }

}  // extern "C"
