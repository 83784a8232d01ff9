#pragma once

#include <stdexcept>

namespace engine {

// A fault in a scene or template document, as one line: "file: /JSON/pointer: what is wrong".
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
