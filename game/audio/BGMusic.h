#pragma once

#include "engine/core/Component.h"

// The restaurant scenes' music: started from its beginning when the scene is made, played
// faster and higher as the shift runs out of time, and wound down to a stop once it has ended.
class BGMusic : public engine::Component {
public:
    // Pitch gained over the whole shift: 2.5 times at the end.
    static constexpr float shiftPitchGain = 1.5f;

protected:
    void Awake() override;
    void Update() override;
};
