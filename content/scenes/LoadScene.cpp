/*
 * Builds the loading screen: a title, an emblem, a percentage and an exit button. The emblem's
 * picture is computed pixel by pixel in MakeEmblem, so it needs no image file. BuildLoadScene
 * gives the emblem and the percentage label to LoadingManager together with its scale limits, and
 * the exit button calls the same manager.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/scenes/SceneBuilders.h"
#include "content/scenes/ScreenLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/pictures/Picture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/service/LoadingManager.h"
#include "game/service/MenuGetter.h"

namespace content {
namespace {

constexpr int emblemPixels = 256;

// Coverage of a ring band at distance d, with a one-pixel soft edge on both sides.
float Band(float d, float inner, float outer) {
    // Coverage is one half exactly on an edge, so two bands sharing an edge add up to 1 there: at
    // the shared edge each gives 0.5, and no gap shows between them.
    return std::clamp(d - inner + 0.5f, 0.0f, 1.0f) * std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
}

// A saffron plate on a deep green rim, with a white ring between: the loading emblem.
std::shared_ptr<const engine::Picture> MakeEmblem() {
    const float centre = emblemPixels / 2.0f;
    // The margin keeps the soft outer edge inside the picture: the radius is 126 and coverage
    // reaches zero at 126.5, while the border is 128 from the centre.
    const float r = centre - 2.0f;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(emblemPixels * emblemPixels * 4));
    for (int y = 0; y < emblemPixels; ++y) {
        for (int x = 0; x < emblemPixels; ++x) {
            // Distances are measured from pixel centres, hence the half, which keeps the emblem
            // symmetrical.
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            const float rim = Band(d, r * 0.82f, r);
            const float ring = Band(d, r * 0.70f, r * 0.82f);
            // The negative inner radius removes the inner edge: even at d = 0 the first factor is
            // 0 + 1 + 0.5, clamped to 1, so the plate has no hole.
            const float plate = Band(d, -1.0f, r * 0.70f);
            glm::vec3 colour = glm::vec3(screen::primary) * rim + glm::vec3(1.0f) * ring +
                               glm::vec3(screen::accent) * plate;
            const float alpha = std::min(1.0f, rim + ring + plate);
            // The sum above is weighted by coverage, so dividing by alpha restores the full
            // colour. At the outer edge with rim 0.25, a quarter of the green divided by 0.25 is
            // the plain green again, and the edge does not darken. Pixels with no coverage skip
            // the division by zero.
            colour = alpha > 0.0f ? colour / alpha : colour;
            // Rows follow one another, four bytes to a pixel: x = 3, y = 1 starts at (256 + 3) * 4
            // = 1036.
            const auto i = static_cast<std::size_t>((y * emblemPixels + x) * 4);
            rgba[i] = static_cast<std::uint8_t>(std::lround(colour.r * 255.0f));
            rgba[i + 1] = static_cast<std::uint8_t>(std::lround(colour.g * 255.0f));
            rgba[i + 2] = static_cast<std::uint8_t>(std::lround(colour.b * 255.0f));
            rgba[i + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
        }
    }
    return std::make_shared<const engine::Picture>(emblemPixels, emblemPixels, std::move(rgba));
}

}  // namespace

void BuildLoadScene(engine::Engine& engine) {
    engine::Object& canvas = screen::MakeScreen(engine);
    screen::Label(engine, canvas, "Title", {0.0f, 720.0f}, {960.0f, 120.0f}, "loadingTitle",
                  screen::titleSize, screen::primary);

    // A 5-pixel emblem scaled by the manager: 80 pixels at the start, 450 when loaded.
    engine::Object& emblem = screen::Place(engine, canvas, "Emblem", {0.0f, 120.0f}, {5.0f, 5.0f});
    auto* picture = emblem.AddComponent<engine::Image>();
    picture->picture = MakeEmblem();
    picture->raycastTarget = false;

    // The empty key keeps the language text off this label, as the manager receives it below.
    engine::Text& percentage = screen::Label(engine, canvas, "Percentage", {0.0f, -300.0f},
                                             {600.0f, 120.0f}, "", screen::titleSize, screen::ink);

    engine.CreateObject("MenuGetter").AddComponent<MenuGetter>();
    auto* manager = engine.CreateObject("LoadingManager").AddComponent<LoadingManager>();
    manager->numPercentage = engine::Ref(&percentage);
    manager->emblem = engine::Ref(&emblem);
    manager->minScale = 16.0f;
    manager->maxScale = 90.0f;

    const engine::Ref<LoadingManager> ref(manager);
    screen::SecondaryButton(engine, canvas, "ExitButton", {0.0f, -740.0f}, "exitButton")
        .onClick.AddListener([ref] {
            // The handler outlives this function and may find the manager gone, so it tests the
            // Ref first.
            if (ref) {
                ref->HideGame();
            }
        });
}

}  // namespace content
