#pragma once

#include "engine/core/Handle.h"
#include "game/camera/ZoomSpot.h"

// The close-up of a zoom spot. The camera controllers come later and grow this class; for now it
// only tells the pointer input whether a press on empty space may leave the close-up.
class CameraTableZoom {
public:
    // Process-wide: the spot shown, or none.
    static engine::Ref<ZoomSpot> currentZoomSpot;

    // True when no spot is shown or the one shown lets a press outside it zoom out.
    static bool CanReleaseOnClickOutside();
};
