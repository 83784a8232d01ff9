/*
 * Places a canvas, draws its tree of graphics and finds those under a pointer. Enabling puts the
 * canvas in a registry held by the current Engine, from which CollectInDrawOrder builds the draw
 * order. BuildDrawList and Raycast both call Refresh first and then walk the tree with the matrix
 * from CanvasFromRoot, so hits match what is drawn. That matrix depends on the size Refresh sets,
 * so the order matters.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasRendering.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/CanvasWalk.h"
#include "engine/ui/detail/PlaneHit.h"

namespace engine {
namespace {

// The enabled canvases of one Engine, in the order they were enabled.
struct CanvasRegistry : EngineService {
    explicit CanvasRegistry(Engine&) {}
    std::vector<Ref<Canvas>> enabled;
};

// Rectangles that only touch count as overlapping, so x 0 to 10 and x 10 to 20 do.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height &&
           b.y <= a.y + a.height;
}

}  // namespace

Camera* Canvas::eventCamera() const {
    if (Camera* camera = worldCamera.Get()) {
        return camera;
    }
    // This can be null too when there is no main camera; Raycast then finds no hits on a
    // world-space canvas.
    return Camera::main();
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay) {
        return 1.0f;
    }
    const auto* scaler = object().GetComponent<CanvasScaler>();
    return scaler != nullptr && scaler->enabled() ? scaler->scaleFactor() : 1.0f;
}

Rect Canvas::pixelRect() const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        return {0.0f, 0.0f, static_cast<float>(Screen::width()),
                static_cast<float>(Screen::height())};
    }
    const auto* rectTransform = object().GetComponent<RectTransform>();
    const Rect r = rectTransform != nullptr ? rectTransform->rect() : Rect{};
    return {0.0f, 0.0f, r.width, r.height};
}

glm::mat4 Canvas::CanvasFromRoot() const {
    const auto* rectTransform = object().GetComponent<RectTransform>();
    const Rect r = rectTransform != nullptr ? rectTransform->rect() : Rect{};
    const float s = scaleFactor();
    // The translation applies first and the scale second: with r.x at -400 and a scale of 2, local
    // x 0 lands on pixel 800.
    return glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(s, s, 1.0f)),
                          glm::vec3(-r.x, -r.y, 0.0f));
}

glm::mat4 Canvas::canvasToWorldMatrix() const {
    // Goes from canvas pixels back to the root's local units, then to the world. The scale factor
    // must not be 0, or there is no inverse.
    return object().transform.localToWorldMatrix() * glm::inverse(CanvasFromRoot());
}

void Canvas::Refresh() {
    if (renderMode != RenderMode::ScreenSpaceOverlay) {
        return;
    }
    RectTransform& rectTransform = RectTransform::Of(object());
    const float s = scaleFactor();
    const glm::vec2 screen(static_cast<float>(Screen::width()),
                           static_cast<float>(Screen::height()));
    // The size is in UI units: a 1920 x 1080 screen at scale 2 gives 960 x 540, which the scale
    // set below brings back to screen pixels.
    if (rectTransform.sizeDelta() != screen / s) {
        rectTransform.SetSizeDelta(screen / s);
    }
    Transform& t = object().transform;
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const Object* parent = object().parent();
    const glm::vec3 parentScale = parent != nullptr ? parent->transform.lossyScale() : glm::vec3(1);
    const bool parentScaled =
        parentScale.x != 0.0f && parentScale.y != 0.0f && parentScale.z != 0.0f;
    // Dividing by the parent's scale cancels it, so under a parent scaled by 2 a factor of 1
    // becomes 0.5. A parent with a zero axis is ignored to avoid dividing by zero.
    t.SetLocalScale(glm::vec3(s) / (parentScaled ? parentScale : glm::vec3(1.0f)));
    // The position is that of the pivot: a middle pivot on a 1920 x 1080 screen goes to (960,
    // 540), which puts the bottom-left corner at the world origin.
    t.SetPosition(glm::vec3(screen * rectTransform.pivot(), 0.0f));
}

void Canvas::BuildDrawList(DrawList& list) {
    Refresh();
    detail::WalkCanvas(*this, CanvasFromRoot(), [&](const detail::CanvasNode& node) {
        // A graphic wholly outside its clip adds no geometry and is told so instead. One partly
        // inside is still built, with the clip handed to its mesh.
        if (node.clip != nullptr &&
            !Overlaps(detail::CanvasBounds(node.canvasFromLocal, node.rect), *node.clip)) {
            node.graphic.OnClippedOut();
            return;
        }
        GraphicMesh mesh(list, node.canvasFromLocal, node.rect, node.clip);
        node.graphic.PopulateMesh(mesh);
    });
}

void Canvas::Raycast(int pointerId, glm::vec2 screenPosition,
                     std::vector<UIRaycastResult>& results) {
    Refresh();
    const std::size_t first = results.size();
    const bool overlay = renderMode == RenderMode::ScreenSpaceOverlay;
    // The pointer's ray in canvas pixels: straight into the screen on an overlay, the camera's
    // ray on a world-space canvas (its parameter stays the world distance).
    glm::vec3 origin(screenPosition, 0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    const Camera* camera = overlay ? nullptr : eventCamera();
    if (!overlay && camera != nullptr) {
        const Ray ray = camera->ScreenPointToRay(screenPosition);
        // The origin is transformed with w = 1 and the direction with w = 0, so the canvas's
        // position moves only the origin. The direction must not be normalised, or hit distances
        // would stop being world distances.
        const glm::mat4 canvasFromWorld = glm::inverse(canvasToWorldMatrix());
        origin = glm::vec3(canvasFromWorld * glm::vec4(ray.origin, 1.0f));
        direction = glm::vec3(canvasFromWorld * glm::vec4(ray.direction, 0.0f));
    }
    if (overlay || camera != nullptr) {
        detail::WalkCanvas(*this, CanvasFromRoot(), [&](const detail::CanvasNode& node) {
            if (!node.graphic.raycastTarget) {
                return;
            }
            const auto hit = detail::HitLocalPlane(glm::inverse(node.canvasFromLocal), origin,
                                                   direction, !overlay);
            if (!hit || !node.rect.Contains(hit->point)) {
                return;
            }
            // Clips are in canvas pixels while hit->point is in the graphic's own space, so the
            // hit is worked out again along the canvas ray.
            if (node.clip != nullptr &&
                !detail::ClipContains(*node.clip, glm::vec2(origin + direction * hit->distance))) {
                return;
            }
            results.push_back({&node.graphic, this, overlay ? 0.0f : hit->distance});
        });
    }
    // The walk runs in draw order, so the last hit is the topmost. Only this call's hits are
    // reversed; those of canvases tested earlier keep their places.
    std::reverse(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
    // Hooks see a view of results, so the vector must not grow while they run. They are called
    // even when no camera was found.
    raycastHooks.Invoke(CanvasRaycast{pointerId, screenPosition, results});
}

ListenerId Canvas::AddRaycastHook(std::function<void(const CanvasRaycast&)> hook) {
    return raycastHooks.AddListener(std::move(hook));
}

void Canvas::RemoveRaycastHook(ListenerId id) {
    raycastHooks.RemoveListener(id);
}

void Canvas::CollectInDrawOrder(std::vector<Canvas*>& canvases) {
    canvases.clear();
    if (!Engine::HasCurrent()) {
        return;
    }
    const auto& enabled = Engine::Current().Service<CanvasRegistry>().enabled;
    // The first pass takes world-space canvases and the second overlays, so overlays end up last
    // and are drawn on top.
    for (const bool overlays : {false, true}) {
        for (const Ref<Canvas>& ref : enabled) {
            Canvas* canvas = ref.Get();
            if (canvas != nullptr &&
                (canvas->renderMode == RenderMode::ScreenSpaceOverlay) == overlays) {
                canvases.push_back(canvas);
            }
        }
    }
    // Insertion sort of the overlays: stable, and unlike std::stable_sort it needs no buffer.
    const auto firstOverlay = std::find_if(canvases.begin(), canvases.end(), [](Canvas* c) {
        return c->renderMode == RenderMode::ScreenSpaceOverlay;
    });
    for (auto it = firstOverlay; it != canvases.end(); ++it) {
        // The strict comparison keeps ties in the order enabled: orders 5, 1, 5 become 1, 5, 5
        // with the first 5 still ahead of the second.
        for (auto j = it; j != firstOverlay && (*(j - 1))->sortingOrder > (*j)->sortingOrder; --j) {
            std::iter_swap(j - 1, j);
        }
    }
}

void Canvas::Awake() {
    RectTransform::Of(object());
}

void Canvas::OnEnable() {
    Engine::Current().Service<CanvasRendering>();
    // Appending means that a canvas disabled and enabled again moves behind the others, and so
    // draws after those it ties with.
    Engine::Current().Service<CanvasRegistry>().enabled.emplace_back(this);
    Refresh();
}

void Canvas::OnDisable() {
    std::erase(Engine::Current().Service<CanvasRegistry>().enabled, Ref<Canvas>(this));
}

void Canvas::Update() {
    Refresh();
}

namespace {
constexpr std::pair<const char*, RenderMode> renderModes[] = {
    {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay}, {"WorldSpace", RenderMode::WorldSpace}};
}  // namespace

void Canvas::Describe(ComponentType<Canvas>& type) {
    type.Enum("renderMode", &Canvas::renderMode, renderModes)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera);
}

}  // namespace engine
