#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/documents/Value.h"

namespace engine::detail {

// Documents keep their keys in the order written, so faults and fields come in that order.
using Json = nlohmann::ordered_json;

// Throws the DocumentError "file: where: what".
struct DocumentFault {
    std::string file;

    [[noreturn]] void operator()(const std::string& where, const std::string& what) const;
};

// `where` extended by one key or index, escaped as JSON pointers are.
std::string Pointer(const std::string& where, const std::string& key);
std::string Pointer(const std::string& where, std::size_t index);

// Reads `json` as a value of `kind` (Bool to Enum), loading pictures and sounds, which are kept
// for the process: the same path gives the same picture.
Value ReadValue(ValueKind kind, const std::vector<std::pair<std::string, int>>& enumNames,
                const Json& json, const std::string& where, const DocumentFault& fault);

}  // namespace engine::detail
