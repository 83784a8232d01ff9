#pragma once

#include <memory>

#include "game/catalogue/LevelSettings.h"

// For now only the process-wide level settings; the shift controller component itself comes
// with the shift and will grow this class.
class LevelController {
public:
    // What the next game, tutorial or pairing scene plays; always the latest launch request.
    static std::shared_ptr<LevelSettings> toLoadLevelSettings;
    // The level being played.
    static std::shared_ptr<LevelSettings> currentLevelSettings;
};
