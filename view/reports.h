// The three things the viewer shows: what a file holds, what the conversion
// would change in it, and what differs between a copy kept before converting
// and the converted file.
#pragma once

#include <cstdint>
#include <string>

#include "view/view_model.h"

namespace orv::view {

// The most any layout reaches lies well inside this; larger files are read this far.
inline constexpr std::int64_t kReadLimit = 64 * 1024;
// A comparison reads further, so that a stray change anywhere in a file that
// is larger by mistake is still seen.
inline constexpr std::int64_t kDiffReadLimit = 16 * 1024 * 1024;

struct FileFacts {
  std::string name;
  Bytes bytes;            // the file's first bytes, up to kReadLimit
  std::int64_t size = 0;  // its whole length
};

enum class Format { kText, kCsv };

std::string ViewReport(const ViewModel& model, const FileFacts& file, Format format);
std::string PreviewReport(const ViewModel& model, const FileFacts& file, Format format);
std::string DiffReport(const ViewModel& model, const FileFacts& before, const FileFacts& after,
                       Format format);

}  // namespace orv::view
