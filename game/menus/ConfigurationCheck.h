#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// For the documents' checks of a component's parts: what to say of the first part that is not
// set, or an empty text when every one is.
inline std::string FirstUnsetPart(std::initializer_list<std::pair<const char*, bool>> parts,
                                  const char* whole) {
    for (const auto& [name, set] : parts) {
        if (!set) {
            return std::string(name) + " is not set; every part of " + whole + " is needed";
        }
    }
    return {};
}
