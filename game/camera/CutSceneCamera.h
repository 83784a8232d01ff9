#pragma once

// Scripted camera flights. The camera controllers come later and grow this class; for now it
// carries only the flag that keeps pointer input away while a flight runs.
class CutSceneCamera {
public:
    // Process-wide: true from the start of a flight until its end or its camera is destroyed.
    static bool inCutscene;
};
