#pragma once

#include "engine/core/Handle.h"
#include "game/input/ClickableButton.h"

// The overview of the restaurant, and the clickable a press on empty space selects. The camera
// controllers come later and grow this class; for now it behaves as a plain ClickableButton.
class PlayerSliding : public ClickableButton {
public:
    // Process-wide: the live sliding controller, or none.
    static engine::Ref<PlayerSliding> instance;
};
