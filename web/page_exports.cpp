// The functions the page's script calls in the WebAssembly module. The script
// copies the name, the file and the replies in, calls one function, and
// copies what it left in the slots out. The folder that the names are looked
// up in is made again only when the file changes. The link keeps these
// functions by name (EXPORTED_FUNCTIONS, web/CMakeLists.txt).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "driver/models.h"
#include "platform/one_file_folder.h"
#include "platform/terminal_text.h"
#include "web/page_run.h"

namespace {

using orv::web::Bytes;

// The folder that holds only the page's file while it is open.
constexpr const char* kFolder = "/orvantik";

enum Slot { kOut, kErr, kBytes, kRadio, kPackage, kWhyNot, kSlots };

struct Held {
  bool ready = false;  // the folder holds the file
  std::string name;
  Bytes bytes;
  int exit_code = 0;  // of the last run
  Bytes after;        // the file as the last run left it
  std::string slots[kSlots];
} held;

void Keep(Slot slot, std::string text) { held.slots[slot] = std::move(text); }

// The same bytes, compared eight at a time (the file is compared at every
// call, and WebAssembly's byte loop is slow).
bool SameBytes(const Bytes& held_bytes, const std::uint8_t* bytes, std::size_t size) {
  if (held_bytes.size() != size) return false;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, held_bytes.data() + at, 8);
    std::memcpy(&b, bytes + at, 8);
    if (a != b) return false;
  }
  return std::equal(held_bytes.begin() + static_cast<std::ptrdiff_t>(at), held_bytes.end(), bytes + at);
}

// Makes the folder hold the file of the call, unless it holds it already;
// false when the folder cannot be made.
bool Hold(const char* name, std::size_t name_size, const std::uint8_t* bytes, std::size_t size) {
  if (held.ready && held.name == std::string_view(name, name_size) &&
      SameBytes(held.bytes, bytes, size)) {
    return true;
  }
  held.name.assign(name, name_size);
  held.bytes.assign(bytes, bytes + size);
  held.ready = orv::platform::EnterOneFileFolder(kFolder, held.name, held.bytes);
  return held.ready;
}

}  // namespace

// Each function is handed the file's name and bytes (the same ones call after
// call while the page shows one file) and returns -1 when they cannot be held.
extern "C" {

// One run; the state (0 done, 1 waiting, 2 failed); the exit code by
// orv_exit_code. Slots: standard output, standard error, the file afterwards.
int orv_run(const char* name, std::size_t name_size, const std::uint8_t* bytes,
                                 std::size_t size, const char* input, std::size_t input_size,
                                 int end_of_input) {
  if (!Hold(name, name_size, bytes, size)) return -1;
  orv::web::PageRun run =
      orv::web::RunForPage(held.name, held.bytes, std::string_view(input, input_size), end_of_input != 0);
  held.exit_code = run.exit_code;
  Keep(kOut, std::move(run.out));
  Keep(kErr, std::move(run.err));
  held.after = std::move(run.bytes);
  switch (run.state) {
    case orv::web::RunState::kDone: return 0;
    case orv::web::RunState::kWaiting: return 1;
    case orv::web::RunState::kFailed: return 2;
  }
  return 2;
}
int orv_exit_code() { return held.exit_code; }

// The preview table (out: CSV, err: notes); orvantik-view's exit code.
int orv_preview(const char* name, std::size_t name_size,
                                     const std::uint8_t* bytes, std::size_t size) {
  if (!Hold(name, name_size, bytes, size)) return -1;
  orv::web::PageReport report = orv::web::PreviewForPage(held.name);
  Keep(kOut, std::move(report.out));
  Keep(kErr, std::move(report.err));
  return report.exit_code;
}

// The same table for a copy a run made; 0 when there is none.
int orv_copy_table(const char* name, std::size_t name_size,
                                        const std::uint8_t* bytes, std::size_t size,
                                        const std::uint8_t* copy, std::size_t copy_size) {
  if (!Hold(name, name_size, bytes, size)) return -1;
  orv::web::PageReport report =
      orv::web::CopyTableForPage(held.name, Bytes(copy, copy + copy_size));
  Keep(kOut, std::move(report.out));
  Keep(kErr, std::move(report.err));
  return report.exit_code == 0 ? 1 : 0;
}

// The preview as JSON (out); orvantik-view's exit code.
int orv_preview_json(const char* name, std::size_t name_size, const std::uint8_t* bytes,
                     std::size_t size) {
  if (!Hold(name, name_size, bytes, size)) return -1;
  orv::web::PageReport report = orv::web::PreviewJsonForPage(held.name);
  Keep(kOut, std::move(report.out));
  Keep(kErr, std::move(report.err));
  return report.exit_code;
}

// The same JSON for a copy a run made; 1 when made.
int orv_copy_json(const char* name, std::size_t name_size, const std::uint8_t* bytes,
                  std::size_t size, const std::uint8_t* copy, std::size_t copy_size) {
  if (!Hold(name, name_size, bytes, size)) return -1;
  orv::web::PageReport report =
      orv::web::CopyJsonForPage(held.name, Bytes(copy, copy + copy_size));
  Keep(kOut, std::move(report.out));
  Keep(kErr, std::move(report.err));
  return report.exit_code == 0 ? 1 : 0;
}

// What the file is for (slots: radio, package, why not); 1 when known.
int orv_recognise(const char* name, std::size_t name_size,
                                       const std::uint8_t* bytes, std::size_t size) {
  if (!Hold(name, name_size, bytes, size)) return -1;
  orv::web::Recognised recognised = orv::web::RecogniseForPage(held.name, held.bytes);
  Keep(kRadio, recognised.radio);
  Keep(kPackage, recognised.package);
  Keep(kWhyNot, recognised.why_not);
  return recognised.known ? 1 : 0;
}

// The radios the page takes, one line each from the model table: extension,
// radio, package, and "retired" for a model whose files only get a notice
// (slot out).
void orv_models() {
  std::string lines;
  for (const orv::Model& model : orv::kModels) {
    lines.append(model.extension).append("\t").append(model.radio).append("\t");
    lines.append(model.package).append(model.retired() ? "\tretired\n" : "\t\n");
  }
  Keep(kOut, std::move(lines));
}

// A name as the console shows it (slot out): controls, direction marks and
// invisible characters escaped, so that two names never look the same.
void orv_shown_name(const char* name, std::size_t name_size) {
  Keep(kOut, orv::platform::ShownForTerminal(std::string_view(name, name_size)));
}

const void* orv_slot_data(int slot) {
  return slot == kBytes ? static_cast<const void*>(held.after.data()) : held.slots[slot].data();
}
std::size_t orv_slot_size(int slot) {
  return slot == kBytes ? held.after.size() : held.slots[slot].size();
}
const char* orv_version() { return ORVANTIK_VERSION; }

}  // extern "C"
