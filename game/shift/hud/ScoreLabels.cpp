/*
 * Turns the shift's running counts into text and marks. Each component finds its targets once in
 * Awake, then polls LevelController or ShiftCounts in Update. The text labels remember the last
 * value to avoid needless writes, while MistakesVisualizer sets its marks again every frame.
 */
#include "game/shift/hud/ScoreLabels.h"

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/ScaleOverTime.h"
#include "game/shift/LevelController.h"
#include "game/shift/ShiftCounts.h"
#include "game/shift/hud/MistakeMarks.h"
#include "game/shift/hud/TipText.h"

void TextToMistakeCount::Awake() {
    text = engine::Ref(object().GetComponent<engine::Text>());
}

void TextToMistakeCount::Update() {
    engine::Text* label = text.Get();
    if (label == nullptr || LevelController::mistakes == shown) {
        return;
    }
    shown = LevelController::mistakes;
    // Three mistakes give "xxx". The clamp matters because a negative count cast to size_t would
    // ask for an enormous string.
    label->text.assign(static_cast<std::size_t>(std::max(shown, 0)), 'x');
}

void TextToTotalTip::Awake() {
    text = engine::Ref(object().GetComponent<engine::Text>());
}

void TextToTotalTip::Update() {
    engine::Text* label = text.Get();
    const float tip = LevelController::tip();
    // The flag forces the first write whatever the tip is, so no tip value has to be reserved to
    // mean "not yet shown".
    if (label == nullptr || (written && tip == shown)) {
        return;
    }
    written = true;
    shown = tip;
    label->text = WholeTipText(tip);
}

void TextToNumberOfOrders::Awake() {
    text = engine::Ref(object().GetComponent<engine::Text>());
    scaleOverTime = engine::Ref(object().GetComponentInParent<ScaleOverTime>());
}

void TextToNumberOfOrders::Update() {
    const int number = ShiftCounts::NumberOfOrders();
    if (number == previousNumber) {
        return;
    }
    // Only growth pops: going from 3 to 2 rewrites the text without restarting the scaling.
    if (number > previousNumber) {
        if (ScaleOverTime* pop = scaleOverTime.Get()) {
            pop->Reset();
        }
    }
    // Stored even without a label, so the same growth does not pop again on the next frame.
    previousNumber = number;
    if (engine::Text* label = text.Get()) {
        label->text = std::to_string(number);
    }
}

void MistakesVisualizer::Awake() {
    mistakeXs = MistakeMarksUnder(mistakeMarks.Get());
}

void MistakesVisualizer::Update() {
    for (std::size_t i = 0; i < mistakeXs.size(); ++i) {
        if (engine::Image* mark = mistakeXs[i].Get()) {
            const bool made = static_cast<std::int32_t>(i) < LevelController::mistakes;
            // With 1 mistake, mark 0 is opaque and mark 1 stays visible at half opacity, so the
            // player can see how many are left.
            mark->colour.a = made ? 1.0f : 0.5f;
            // What a mark draws over its image is for made mistakes only, so the places of
            // mistakes not made read as empty.
            engine::Object& shown = mark->object();
            for (std::size_t c = 0; c < shown.childCount(); ++c) {
                shown.GetChild(c)->SetActive(made);
            }
        }
    }
}

void MistakesVisualizer::Describe(engine::ComponentType<MistakesVisualizer>& type) {
    type.Field("mistakeMarks", &MistakesVisualizer::mistakeMarks);
}
