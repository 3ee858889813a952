// The module's functions for the page's Tunedit form (beside page_exports.cpp,
// whose file and slots they leave alone): each leaves its JSON text where
// orv_tunedit_json_data finds it, and returns its size.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "web/tunedit_page.h"

namespace {
std::string json;
}  // namespace

extern "C" {

// The file's group records and whether Tunedit reaches each; the JSON's size.
std::size_t orv_tunedit_groups(const char* name, std::size_t name_size, const std::uint8_t* bytes,
                               std::size_t size) {
  json = orv::web::TuneditGroupsJson(std::string(name, name_size),
                                     orv::web::Bytes(bytes, bytes + size));
  return json.size();
}

// Tunedit's answer to a line typed as a new frequency; the JSON's size.
std::size_t orv_tunedit_check(const char* line, std::size_t size) {
  json = orv::web::FrequencyCheckJson(std::string_view(line, size));
  return json.size();
}

// The copy's preview of only the two fields that begin at rx_at and tx_at;
// the JSON's size.
std::size_t orv_tunedit_copy_rows(const char* name, std::size_t name_size, const std::uint8_t* bytes,
                                  std::size_t size, const std::uint8_t* copy, std::size_t copy_size,
                                  int rx_at, int tx_at) {
  json = orv::web::CopyRowsJson(std::string(name, name_size), orv::web::Bytes(bytes, bytes + size),
                               orv::web::Bytes(copy, copy + copy_size), {rx_at, tx_at});
  return json.size();
}

const char* orv_tunedit_json_data() { return json.data(); }

}  // extern "C"
