#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The kind of OpenGL context a window asks for.
enum class GlApi {
    Auto,  // OpenGL 3.3 core, else OpenGL ES 3.0
    Core,  // OpenGL 3.3 core only
    Es,    // OpenGL ES 3.0 only: the phone's path, run on a desktop driver
};

// "auto", "core" or "es"; anything else is nothing.
inline std::optional<GlApi> ParseGlApi(std::string_view name) {
    if (name == "auto") {
        return GlApi::Auto;
    }
    if (name == "core") {
        return GlApi::Core;
    }
    if (name == "es") {
        return GlApi::Es;
    }
    return std::nullopt;
}

}  // namespace engine
