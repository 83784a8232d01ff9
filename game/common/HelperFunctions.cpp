#include "game/common/HelperFunctions.h"

#include <cmath>
#include <cstdint>

#include "engine/input/Input.h"

namespace {

// The largest float below 2^31: any whole number up to here converts to int32 without overflow.
constexpr float maxWholeSeconds = 2147483520.0f;

std::string TwoDigits(std::int64_t value) {
    std::string text = std::to_string(value);
    if (text.size() < 2) {
        text.insert(0, 2 - text.size(), '0');
    }
    return text;
}

}  // namespace

std::string HelperFunctions::GetTimeString(float time) {
    // Clamping before the float-to-int conversion keeps NaN, infinity and huge values defined.
    float whole = std::trunc(time);
    if (!(whole > 0.0f)) {
        whole = 0.0f;
    } else if (whole > maxWholeSeconds) {
        whole = maxWholeSeconds;
    }
    const auto seconds = static_cast<std::int64_t>(whole);
    return TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
}

glm::vec2 HelperFunctions::MouseNormalizedPosition() {
    return engine::Input::mousePosition() /
           glm::vec2(static_cast<float>(engine::Input::screenWidth()),
                     static_cast<float>(engine::Input::screenHeight()));
}
