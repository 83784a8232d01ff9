#pragma once

#include "engine/core/Handle.h"
#include "game/camera/ZoomSpot.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
}  // namespace engine

// A zoom spot whose close-up frames a width exactly: the camera goes behind `fillAnchor`, along
// the anchor's forward direction, as far as makes the anchor's x scale span the horizontal
// view. The view direction stays that of zoomPointOverride.
class CameraFillZoomSpot : public ZoomSpot {
public:
    static void Describe(engine::ComponentType<CameraFillZoomSpot>& type);

    // Its x scale is the width that must fill the view.
    engine::Ref<engine::Object> fillAnchor;

    // Moves zoomPointOverride to where the width fits, then zooms as any spot does.
    void Clicked() override;
};
