#include "game/common/GameMath.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/util/Log.h"
#include "game/common/Extentions.h"

float GameMath::Clamp01(float value) {
    // Written as "not greater than 0" so NaN falls into the first branch.
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    if (value > 1.0f) {
        return 1.0f;
    }
    return value;
}

float GameMath::Map(float value, float fromMin, float fromMax, float toMin, float toMax) {
    const float fromWidth = fromMax - fromMin;
    if (fromWidth == 0.0f) {
        // 0/0 would be NaN and x/0 would jump between the two ends; settle on the start.
        return toMin;
    }
    return (toMax - toMin) * Clamp01((value - fromMin) / fromWidth) + toMin;
}

float GameMath::NormalizedSmoothLerp(float normalizedTime) {
    constexpr float quarterTurn = 1.5707964f;
    return Clamp01(std::sin(Map(normalizedTime, 0.0f, 1.0f, 0.0f, quarterTurn)));
}

float GameMath::DistanceToFitInCameraViewX(float width) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        engine::Log::Error(
            "GameMath.DistanceToFitInCameraViewX: there is no main camera (an enabled Camera with "
            "isMainCamera set); using distance 0");
        return 0.0f;
    }
    constexpr float degreesToRadians = 0.017453292f;
    return width * 0.5f / std::tan(Extentions::HorizontalFOV(*camera) * 0.5f * degreesToRadians);
}
