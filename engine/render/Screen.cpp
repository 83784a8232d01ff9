#include "engine/render/Screen.h"

#include <string>

#include "engine/core/ProcessState.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

struct Size {
    int width = Screen::designWidth;
    int height = Screen::designHeight;
};

Size current;

ProcessStateReset resetScreen([] { current = Size{}; });

}  // namespace

int Screen::width() {
    return current.width;
}

int Screen::height() {
    return current.height;
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen.SetResolution: " + std::to_string(width) + "x" + std::to_string(height) +
                   " has no pixels; keeping " + std::to_string(current.width) + "x" +
                   std::to_string(current.height));
        return;
    }
    current = Size{width, height};
}

}  // namespace engine
