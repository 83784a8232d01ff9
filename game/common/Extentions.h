#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/util/Random.h"

namespace engine {
class Camera;
class Graphic;
class Object;
class RectTransform;
struct HttpRequest;
struct Touch;
}  // namespace engine

// Stateless helpers used across the game.
class Extentions {
public:
    // ---- Numbers, text and lists (no scene objects) ----

    // Rounds to `decimalPlaces` digits after the point, halves to even (2.5 -> 2, 3.5 -> 4), in
    // float arithmetic: nearbyint(number * f) / f with f = 10^decimalPlaces. Negative places count
    // as 0 and more than 38 as 38 (10^39 is beyond float); when number * f overflows, `number` is
    // returned, since at that size it has no digits that far after the point anyway.
    static float RoundToDecimalPlaces(float number, int decimalPlaces);

    // Wraps `str` in TextMeshPro-style tags so digits keep a fixed width (no jitter on clocks).
    static std::string AddMonoSpaceTags(std::string_view str);
    // The same written over `tagged`, in its storage: a clock rewritten every frame allocates
    // nothing once the text has been that long.
    static void AddMonoSpaceTags(std::string_view str, std::string& tagged);

    // Swaps each position with a random position anywhere in the list (not only later ones), using
    // engine::Random, and returns the same list. This is deliberately not the uniform Fisher-Yates
    // shuffle: it keeps the game's existing random sequences. Lists must hold fewer than 2^31
    // elements (engine::Random takes int).
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int j = engine::Random::Range(0, count);
            // iter_swap also works for std::vector<bool>'s proxy references.
            std::iter_swap(list.begin() + i, list.begin() + j);
        }
        return list;
    }

    // Sets every entry of `headers` on `request`, in the dictionary's order.
    static void SetRequestHeaders(engine::HttpRequest& request,
                                  const std::map<std::string, std::string>& headers);

    // ---- Scene node operations ----
    // Each setter changes one part of the placement and keeps the rest. World setters go through
    // the parent chain, so they hold under rotated and scaled parents.

    static void SetX(engine::Object& node, float x);
    static void SetY(engine::Object& node, float y);
    static void SetZ(engine::Object& node, float z);
    static void SetXY(engine::Object& node, float x, float y);
    static void SetXY(engine::Object& node, glm::vec2 xy);
    static void SetLocalX(engine::Object& node, float x);
    static void SetLocalY(engine::Object& node, float y);
    static void SetLocalZ(engine::Object& node, float z);
    static void SetLocalXY(engine::Object& node, float x, float y);
    // The z Euler angle in degrees, world or local; x and y are read back and kept.
    static void SetZRot(engine::Object& node, float degrees);
    static void SetLocalZRot(engine::Object& node, float degrees);
    static void SetXScale(engine::Object& node, float x);
    static void SetYScale(engine::Object& node, float y);

    // The local x (or y) scale becomes -|scale| when flipped, +|scale| otherwise.
    static void SetXFlip(engine::Object& node, bool flipped);
    static void SetYFlip(engine::Object& node, bool flipped);

    // Makes `scale` the node's world scale under its current parent, keeping its world position
    // and rotation. Same result as detaching, setting the local scale and re-attaching, but
    // without the detour: that would move the node to the end of its siblings and, under an
    // inactive parent, wake its components for a moment. An axis whose parent scale is 0 takes
    // `scale` as its local scale, as re-attaching would.
    static void SetLossyScale(engine::Object& node, glm::vec3 scale);

    // The topmost ancestor; the node itself when it has no parent.
    static engine::Object& SuperParent(engine::Object& node);
    // Makes the node a root, keeping its world placement.
    static void DetachFromParent(engine::Object& node);
    // True when `parent` is among the node's ancestors (the node is not its own); looks at most
    // 500 levels up.
    static bool IsParent(const engine::Object& node, const engine::Object& parent);

    // Layers 0-31; the engine logs and ignores anything else.
    static void SetSelfAndChildrenLayers(engine::Object& node, int layer);
    static void SetChildrenLayers(engine::Object& node, int layer);

    // The first descendant whose name contains `name` (case-sensitive), depth-first pre-order:
    // a matching grandchild under the first child wins over a matching second child. Inactive
    // descendants count. Null when none matches.
    static engine::Object* FindDeepChild(const engine::Object& parent, std::string_view name);

    // ---- UI rectangles and graphics ----

    static void SetAnchoredY(engine::RectTransform& rect, float y);
    static void SetSizeDeltaY(engine::RectTransform& rect, float y);
    // The colour's alpha; red, green and blue are kept.
    static void SetAlpha(engine::Graphic& image, float alpha);

    // ---- Cameras ----

    // True when the point's viewport x and y on `camera` both lie in 0-1, edges included. Depth
    // is not looked at: a point behind the camera whose mirror image falls inside counts too.
    static bool PointIsVisible(const engine::Camera& camera, glm::vec3 point);
    // The horizontal field of view in degrees, from the vertical one and the aspect.
    static float HorizontalFOV(const engine::Camera& camera);

    // ---- Touches ----

    // The touch's pixel position over the screen's size in pixels.
    static glm::vec2 NormalizedPosition(const engine::Touch& touch);
    // Pixels per second of the same finger in the current frame (its live touch, not the record
    // handed in): movement since the previous frame over the time since then. Zero once the
    // finger is gone.
    static glm::vec2 CurrentVel(const engine::Touch& touch);
};
