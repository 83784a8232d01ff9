#pragma once

#include <string>
#include <string_view>

#include "engine/documents/detail/DocumentPlan.h"

namespace engine::detail {

// The checked plan of the document at `resourcePath` ("scenes/SignIn"), read on first use and
// kept for the rest of the process, faults included. Throws DocumentError with the fault.
const DocumentPlan& CompiledDocument(std::string_view resourcePath);

// Reads `text` as the document `file`; throws DocumentError at the first fault.
DocumentPlan CompileDocument(std::string_view text, const std::string& file);

// How messages name the document at `resourcePath`: "assets/scenes/SignIn.json".
std::string DocumentFileName(std::string_view resourcePath);

}  // namespace engine::detail
