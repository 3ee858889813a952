// The preview as JSON, for the web page: the same records, counts, verdict
// and notes as the text and CSV forms, so that the page never works them out
// again. docs/web-page.md describes every field.
#pragma once

#include <string>
#include <string_view>

#include "view/reports.h"

namespace orv::view {

// text as a JSON string, quotes and all.
std::string JsonQuoted(std::string_view text);

std::string PreviewJson(const ViewModel& model, const FileFacts& file,
                        const PreviewFindings& preview);

}  // namespace orv::view
