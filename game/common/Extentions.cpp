/*
 * Small stateless helpers for numbers, text, scene nodes, UI rectangles, cameras and touches. The
 * setters for a single component share one pattern: read the whole vector, change one part, write
 * it back through the engine's setter, so the other components keep their values. Those for layers
 * and searches walk the node tree, downwards by recursion or upwards by parent links.
 */
#include "game/common/Extentions.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

// 10^38 still fits in a float; 10^39 does not.
constexpr int maxDecimalPlaces = 38;

// Bounds the upward walk in IsParent, so it ends whatever the length of the chain.
constexpr int maxParentLevels = 500;

// Leaves the given node alone and handles everything under it, which lets SetChildrenLayers and
// SetSelfAndChildrenLayers share it.
void SetLayerBelow(engine::Object& node, int layer) {
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        engine::Object& child = *node.GetChild(i);
        child.SetLayer(layer);
        SetLayerBelow(child, layer);
    }
}

void SetWorldAxis(engine::Object& node, int axis, float value) {
    // A local copy: the changed axis reaches the node only through SetPosition.
    glm::vec3 p = node.transform.position();
    p[axis] = value;
    node.transform.SetPosition(p);
}

void SetLocalAxis(engine::Object& node, int axis, float value) {
    glm::vec3 p = node.transform.localPosition();
    p[axis] = value;
    node.transform.SetLocalPosition(p);
}

void SetScaleAxis(engine::Object& node, int axis, float value) {
    glm::vec3 s = node.transform.localScale();
    s[axis] = value;
    node.transform.SetLocalScale(s);
}

float FlipSign(float value, bool flipped) {
    // The sign is set and not toggled, so repeating a call changes nothing: a scale of -2 stays -2
    // when flipped and becomes 2 when not.
    return flipped ? -std::abs(value) : std::abs(value);
}

}  // namespace

// ---- Numbers, text and lists (no scene objects) ----

float Extentions::RoundToDecimalPlaces(float number, int decimalPlaces) {
    // Negative counts round to whole numbers, and the upper limit keeps the factor finite as a
    // float.
    const int places = std::clamp(decimalPlaces, 0, maxDecimalPlaces);
    // A power of ten with a non-negative exponent is already whole.
    const auto factor = static_cast<float>(std::pow(10.0, places));
    const float scaled = number * factor;
    // A large number can overflow once scaled, such as 1000 with 38 places; it is then returned
    // unrounded. NaN and infinity also leave here.
    if (!std::isfinite(scaled)) {
        return number;
    }
    // In the default rounding mode halves go to the even neighbour: 1.25 to one place scales to
    // 12.5, rounds to 12 and gives 1.2.
    return std::nearbyint(scaled) / factor;
}

std::string Extentions::AddMonoSpaceTags(std::string_view str) {
    std::string tagged;
    AddMonoSpaceTags(str, tagged);
    return tagged;
}

void Extentions::AddMonoSpaceTags(std::string_view str, std::string& tagged) {
    // Replaces the old content but can reuse its storage, which suits text rebuilt often. The view
    // must not point into `tagged`, as it is read only after this overwrite.
    tagged.assign("<mspace=0.6em>");
    tagged.append(str);
    tagged.append("</mspace>");
}

void Extentions::SetRequestHeaders(engine::HttpRequest& request,
                                   const std::map<std::string, std::string>& headers) {
    for (const auto& [name, value] : headers) {
        request.SetRequestHeader(name, value);
    }
}

// ---- Scene node operations ----

void Extentions::SetX(engine::Object& node, float x) {
    SetWorldAxis(node, 0, x);
}

void Extentions::SetY(engine::Object& node, float y) {
    SetWorldAxis(node, 1, y);
}

void Extentions::SetZ(engine::Object& node, float z) {
    SetWorldAxis(node, 2, z);
}

void Extentions::SetXY(engine::Object& node, float x, float y) {
    // Both axes go into one write, so the node never passes through a position with only x
    // changed.
    glm::vec3 p = node.transform.position();
    p.x = x;
    p.y = y;
    node.transform.SetPosition(p);
}

void Extentions::SetXY(engine::Object& node, glm::vec2 xy) {
    SetXY(node, xy.x, xy.y);
}

void Extentions::SetLocalX(engine::Object& node, float x) {
    SetLocalAxis(node, 0, x);
}

void Extentions::SetLocalY(engine::Object& node, float y) {
    SetLocalAxis(node, 1, y);
}

void Extentions::SetLocalZ(engine::Object& node, float z) {
    SetLocalAxis(node, 2, z);
}

void Extentions::SetLocalXY(engine::Object& node, float x, float y) {
    glm::vec3 p = node.transform.localPosition();
    p.x = x;
    p.y = y;
    node.transform.SetLocalPosition(p);
}

void Extentions::SetZRot(engine::Object& node, float degrees) {
    // The other two angles are read back and written again, so the turn about z is set absolutely
    // and not added.
    glm::vec3 e = node.transform.eulerAngles();
    e.z = degrees;
    node.transform.SetEulerAngles(e);
}

void Extentions::SetLocalZRot(engine::Object& node, float degrees) {
    glm::vec3 e = node.transform.localEulerAngles();
    e.z = degrees;
    node.transform.SetLocalEulerAngles(e);
}

void Extentions::SetXScale(engine::Object& node, float x) {
    SetScaleAxis(node, 0, x);
}

void Extentions::SetYScale(engine::Object& node, float y) {
    SetScaleAxis(node, 1, y);
}

void Extentions::SetXFlip(engine::Object& node, bool flipped) {
    // Only the sign changes; the size of the scale along the axis is kept.
    SetScaleAxis(node, 0, FlipSign(node.transform.localScale().x, flipped));
}

void Extentions::SetYFlip(engine::Object& node, bool flipped) {
    SetScaleAxis(node, 1, FlipSign(node.transform.localScale().y, flipped));
}

void Extentions::SetLossyScale(engine::Object& node, glm::vec3 scale) {
    // Local position and rotation are untouched, so the world position and rotation are too.
    const engine::Object* parent = node.parent();
    const glm::vec3 parentScale = parent ? parent->transform.lossyScale() : glm::vec3(1.0f);
    glm::vec3 local;
    for (int axis = 0; axis < 3; ++axis) {
        // The parent's scale is divided out: under a parent scaled by 4, a wanted world scale of 1
        // needs 0.25 locally. Where the parent's axis is 0 no local value could reach the target,
        // so the wanted one is used as it is and the division avoided.
        local[axis] = parentScale[axis] != 0.0f ? scale[axis] / parentScale[axis] : scale[axis];
    }
    node.transform.SetLocalScale(local);
}

engine::Object& Extentions::SuperParent(engine::Object& node) {
    return node.Root();
}

void Extentions::DetachFromParent(engine::Object& node) {
    // The second argument asks for the world placement to be kept, so the node should not jump
    // when it becomes a root.
    node.SetParent(nullptr, true);
}

bool Extentions::IsParent(const engine::Object& node, const engine::Object& parent) {
    // The walk starts one level up, so a node is not its own parent, while any ancestor within the
    // limit counts.
    const engine::Object* above = node.parent();
    for (int level = 0; level < maxParentLevels && above != nullptr; ++level) {
        if (above == &parent) {
            return true;
        }
        above = above->parent();
    }
    return false;
}

void Extentions::SetSelfAndChildrenLayers(engine::Object& node, int layer) {
    node.SetLayer(layer);
    SetLayerBelow(node, layer);
}

void Extentions::SetChildrenLayers(engine::Object& node, int layer) {
    SetLayerBelow(node, layer);
}

engine::Object* Extentions::FindDeepChild(const engine::Object& parent, std::string_view name) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        engine::Object* child = parent.GetChild(i);
        // A part of the name is enough, and the parent's own name is not tested.
        if (child->name.find(name) != std::string::npos) {
            return child;
        }
        // A child's whole subtree is searched before its next sibling. With children "A", holding
        // "Row2", and "Row1", a search for "Row" returns "Row2".
        if (engine::Object* found = FindDeepChild(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// ---- UI rectangles and graphics ----

void Extentions::SetAnchoredY(engine::RectTransform& rect, float y) {
    glm::vec2 p = rect.anchoredPosition();
    p.y = y;
    rect.SetAnchoredPosition(p);
}

void Extentions::SetSizeDeltaY(engine::RectTransform& rect, float y) {
    glm::vec2 size = rect.sizeDelta();
    size.y = y;
    rect.SetSizeDelta(size);
}

void Extentions::SetAlpha(engine::Graphic& image, float alpha) {
    // Red, green and blue keep their values, so a fade does not disturb the tint.
    image.colour.a = alpha;
}

// ---- Cameras ----

bool Extentions::PointIsVisible(const engine::Camera& camera, glm::vec3 point) {
    const glm::vec3 viewport = camera.WorldToViewportPoint(point);
    // Viewport coordinates run from 0 to 1 across the picture; points exactly on the border count
    // as visible.
    return viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f;
}

float Extentions::HorizontalFOV(const engine::Camera& camera) {
    constexpr float degreesToRadians = 0.017453292f;
    constexpr float radiansToDegrees = 57.29578f;
    // The angle cannot simply be multiplied by the aspect, as only its half-angle tangent scales
    // with the width. A vertical 90 degrees at aspect 2 gives tan 45 = 1, then atan 2, about 63.4,
    // and doubled about 126.9 degrees.
    return 2.0f *
           std::atan(std::tan(camera.fieldOfView * degreesToRadians * 0.5f) * camera.aspect()) *
           radiansToDegrees;
}

// ---- Touches ----

glm::vec2 Extentions::NormalizedPosition(const engine::Touch& touch) {
    // Dividing by the screen size makes positions comparable between resolutions; the centre of
    // the screen is (0.5, 0.5).
    return touch.position / glm::vec2(static_cast<float>(engine::Input::screenWidth()),
                                      static_cast<float>(engine::Input::screenHeight()));
}

glm::vec2 Extentions::CurrentVel(const engine::Touch& touch) {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch live = engine::Input::GetTouch(i);
        // The argument may be a copy from an earlier frame, so the finger's present state is
        // looked up by its id.
        if (live.fingerId == touch.fingerId) {
            // A touch with no elapsed time yet would divide by zero, so it counts as still.
            return live.deltaTime > 0.0f ? live.deltaPosition / live.deltaTime : glm::vec2(0.0f);
        }
    }
    // A finger no longer on the screen has no velocity.
    return glm::vec2(0.0f);
}
