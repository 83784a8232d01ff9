#pragma once

// Stateless number helpers shared by the game's layout and animation code.
class GameMath {
public:
    // A time stamp meaning "never": far later than any session lasts.
    static constexpr float microInfinity = 999999.0f;

    // Maps `value` from [fromMin, fromMax] onto [toMin, toMax]. The input is clamped first, so the
    // result never leaves the target range; an inverted source range (fromMin > fromMax) maps in
    // reverse. A zero-width source range (fromMin == fromMax) or a NaN value gives toMin, so
    // callers never receive NaN from a degenerate range.
    static float Map(float value, float fromMin, float fromMax, float toMin, float toMax);

    // Eases 0..1 into 0..1 along a quarter sine: fast start, gentle stop.
    static float NormalizedSmoothLerp(float normalizedTime);

    // How far in front of the main camera a width seen face-on exactly spans its horizontal
    // view. Without a main camera it logs an error and gives 0.
    static float DistanceToFitInCameraViewX(float width);

    // Clamps to [0, 1]; NaN becomes 0.
    static float Clamp01(float value);
};
