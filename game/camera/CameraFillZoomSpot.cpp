/*
 * On a click, places the zoom point so that the anchor's width fills the view, then hands over to
 * the plain zoom.
 */
#include "game/camera/CameraFillZoomSpot.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"
#include "game/common/GameMath.h"

void CameraFillZoomSpot::Clicked() {
    const engine::Object* anchor = fillAnchor.Get();
    engine::Object* point = zoomPointOverride.Get();
    if (anchor != nullptr && point != nullptr) {
        const engine::Transform& a = anchor->transform;
        const float distance = GameMath::DistanceToFitInCameraViewX(a.localScale().x);
        // Backs off against the anchor's forward: at z 5, facing +z with a distance of 2, the
        // point lands at z 3. It has to move before ZoomSpot::Clicked starts the zoom.
        point->transform.SetPosition(a.position() - a.forward() * distance);
    } else {
        engine::Log::Error("CameraFillZoomSpot on \"" + object().name +
                           "\": needs both fillAnchor and zoomPointOverride to frame its width; "
                           "zooming as a plain zoom spot");
    }
    ZoomSpot::Clicked();
}

void CameraFillZoomSpot::Describe(engine::ComponentType<CameraFillZoomSpot>& type) {
    auto base = type.AsBase<ZoomSpot>();
    ZoomSpot::Describe(base);
    type.Field("fillAnchor", &CameraFillZoomSpot::fillAnchor);
}
