/*
 * Checks only the holder's direct children and skips those without an image, so a mark's index
 * counts images, not children; no holder gives an empty list.
 */
#include "game/shift/hud/MistakeMarks.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

std::vector<engine::Ref<engine::Image>> MistakeMarksUnder(const engine::Object* holder) {
    std::vector<engine::Ref<engine::Image>> marks;
    if (holder == nullptr) {
        return marks;
    }
    for (std::size_t i = 0; i < holder->childCount(); ++i) {
        if (auto* image = holder->GetChild(i)->GetComponent<engine::Image>()) {
            marks.emplace_back(image);
        }
    }
    return marks;
}
