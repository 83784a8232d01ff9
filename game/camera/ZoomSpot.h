#pragma once

#include "game/input/ClickableButton.h"

// A place the camera can zoom into: a table, the ordering tablet, the food tray. The camera
// controllers come later and grow this class; for now it only says how its close-up is left.
class ZoomSpot : public ClickableButton {
public:
    // A press outside any clickable object leaves this close-up.
    bool clickOutsideToZoomOut = false;
};
