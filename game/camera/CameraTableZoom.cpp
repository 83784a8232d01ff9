#include "game/camera/CameraTableZoom.h"

#include "engine/core/ProcessState.h"

engine::Ref<ZoomSpot> CameraTableZoom::currentZoomSpot;

namespace {

engine::ProcessStateReset resetZoom([] { CameraTableZoom::currentZoomSpot.Reset(); });

}  // namespace

bool CameraTableZoom::CanReleaseOnClickOutside() {
    const ZoomSpot* spot = currentZoomSpot.Get();
    return spot == nullptr || spot->clickOutsideToZoomOut;
}
