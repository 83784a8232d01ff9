/*
 * Holds one screen size for the whole process and maps design pixels into it, working from the
 * current size on each call so that a change of resolution takes effect at once.
 */
#include "engine/render/Screen.h"

#include <algorithm>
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

float Screen::DesignFitScale() {
    // At 1920x1080 the ratios are 1.78 and 0.5625; the smaller makes the design 607.5 by 1080
    // pixels.
    return std::min(static_cast<float>(current.width) / designWidth,
                    static_cast<float>(current.height) / designHeight);
}

glm::vec2 Screen::DesignToScreen(glm::vec2 design) {
    const glm::vec2 designCentre(designWidth / 2.0f, designHeight / 2.0f);
    const glm::vec2 screenCentre(current.width / 2.0f, current.height / 2.0f);
    // Scaling about the centres splits the spare room evenly: at 1920x1080, design (0, 0) lands on
    // (656.25, 0).
    return screenCentre + (design - designCentre) * DesignFitScale();
}

}  // namespace engine
