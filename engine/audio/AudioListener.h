#pragma once

#include "engine/core/Component.h"

namespace engine {

// Where sounds are heard from: its object's world position and rotation. With several enabled
// listeners the one enabled last hears; with none, the world origin looking along +z does.
class AudioListener : public Component {
public:
    // Global volume of everything heard, 0 to 1; process-wide, 1 when an Engine starts. It
    // takes effect by the end of the frame.
    static float volume;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
