#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "game/input/ClickableButton.h"

namespace engine {
template <class T>
class ComponentType;
class Collider;
class Object;
}  // namespace engine

// A place the camera can zoom into: a table, the ordering tablet, the food tray. A tap zooms in
// and hands the press on to whatever lies behind the spot, so one tap on a table both zooms and
// reaches the customer under the finger.
class ZoomSpot : public ClickableButton {
public:
    static void Describe(engine::ComponentType<ZoomSpot>& type);

    // Where the camera goes without zoomPointOverride, from the spot's own position.
    static constexpr glm::vec3 defaultZoomOffset{0.0f, 1.5f, -3.0f};

    // Process-wide: every live spot in ascending world x (as placed when it woke); spots at
    // the same x in the order they woke.
    static std::vector<engine::Ref<ZoomSpot>> orderedInstances;

    // Its position and forward direction are the camera's pose for this spot.
    engine::Ref<engine::Object> zoomPointOverride;
    // Zooming here shows the food tray.
    bool trayPoint = false;
    // A press outside any clickable object leaves this close-up.
    bool clickOutsideToZoomOut = false;
    engine::Event<> onZoomed;
    engine::Event<> onUnZoomed;
    // The spot's own collider, switched off while it is shown so rays pass through it.
    engine::Ref<engine::Collider> coll;

    // Zooms into this spot.
    void Clicked() override;
    void SetMouseSource(std::shared_ptr<MouseSource> source) override;
    // Zooms into this spot even while another one is shown.
    void OverrideZoomSpot();
    // It is no longer shown.
    void CameraReleased();
    // The camera's view direction for this spot.
    glm::vec3 CamForward() const;

    // The spot whose world x is nearest to x, the earlier one on a tie; none without spots.
    static ZoomSpot* NearestZoomSpotToX(float x);
    // From the spot nearest to fromX: with jumpDirection > 0 the one before it (smaller x),
    // otherwise the one after it; the nearest itself when it has no such neighbour. None
    // without spots.
    static ZoomSpot* ZoomSpotToJumpTo(float fromX, float jumpDirection);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The camera position for this spot.
    glm::vec3 ZoomPosition() const;

    // Set by a pointer's press, which calls SetMouseSource just before Clicked; a zoom asked
    // for by code must not re-cast a pointer that pressed the spot long ago.
    bool pressedByPointer = false;
};
