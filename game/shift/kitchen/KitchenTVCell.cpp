#include "game/shift/kitchen/KitchenTVCell.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Extentions.h"
#include "game/common/HelperFunctions.h"
#include "game/shift/kitchen/KitchenTV.h"

std::string KitchenTVCell::ClockText(float secondsLeft) {
    std::string text;
    ClockText(secondsLeft, text);
    return text;
}

void KitchenTVCell::ClockText(float secondsLeft, std::string& text) {
    Extentions::AddMonoSpaceTags(HelperFunctions::GetTimeString(secondsLeft * 60.0f), text);
}

float KitchenTVCell::RingFill(float secondsLeft, float orderTime) {
    // An order of no time has nothing left to show (and must not divide by zero).
    if (!(orderTime > 0.0f)) {
        return 0.0f;
    }
    return std::clamp(secondsLeft / orderTime, 0.0f, 1.0f);
}

void KitchenTVCell::Awake() {
    // Documents cannot name an image's kind; the ring is a radial fill by nature.
    if (engine::Image* ring = timerCircle.Get()) {
        ring->type = engine::ImageType::Filled;
    }
}

void KitchenTVCell::Update() {
    timeLeft -= engine::Time::deltaTime();
    if (timeLeft < 0.0f) {
        if (onComplete) {
            // A copy: the action may start another order and so change this row's fields.
            const std::function<void()> done = onComplete;
            done();
        }
        if (KitchenTV* display = kitchenTV.Get()) {
            display->PopCell(*this);
        }
    }
    if (engine::Text* clock = itemTime.Get()) {
        ClockText(timeLeft, clock->text);
    }
    if (engine::Image* ring = timerCircle.Get()) {
        ring->fillAmount = RingFill(timeLeft, startTime);
    }
}

void KitchenTVCell::Describe(engine::ComponentType<KitchenTVCell>& type) {
    type.Field("itemName", &KitchenTVCell::itemName)
        .Field("itemTime", &KitchenTVCell::itemTime)
        .Field("timerCircle", &KitchenTVCell::timerCircle);
}
