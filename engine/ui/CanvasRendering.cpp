/*
 * Feeds the engine's canvases to the renderer through a callback: the constructor registers Submit
 * and keeps the returned handle, which the destructor needs to unregister it.
 */
#include "engine/ui/CanvasRendering.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

CanvasRendering::CanvasRendering(Engine& engine) : engine(engine) {
    submitter = engine.Service<Renderer>().AddSubmitter([this] { Submit(); });
}

CanvasRendering::~CanvasRendering() {
    // The renderer was made before this service, so it is still there.
    engine.Service<Renderer>().RemoveSubmitter(submitter);
}

void CanvasRendering::Submit() {
    Canvas::CollectInDrawOrder(canvases);
    Renderer& renderer = engine.Service<Renderer>();
    for (Canvas* canvas : canvases) {
        // The list is a reused member, so it is emptied before the next canvas builds into it and
        // holds one canvas at a time.
        list.Clear();
        canvas->BuildDrawList(list);
        if (list.items.empty()) {
            continue;
        }
        if (canvas->renderMode == RenderMode::ScreenSpaceOverlay) {
            renderer.SubmitScreen(list);
        } else {
            renderer.SubmitWorld(list, canvas->canvasToWorldMatrix());
        }
    }
}

}  // namespace engine
