#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Image;
class Text;
}  // namespace engine

class KitchenTV;

// One row of the kitchen display: a meal being cooked, its count-down (every second of cooking
// reads as a minute) and a ring that empties with it. Rows are nested in one another in list
// order, each drawn at the template's offset from the previous one.
class KitchenTVCell : public engine::Component {
public:
    static void Describe(engine::ComponentType<KitchenTVCell>& type);

    engine::Ref<engine::Text> itemName;
    engine::Ref<engine::Text> itemTime;
    engine::Ref<engine::Image> timerCircle;
    engine::Ref<KitchenTV> kitchenTV;
    float startTime = 0.0f;
    float timeLeft = 0.0f;
    engine::Ref<KitchenTVCell> parentCell;
    engine::Ref<KitchenTVCell> childCell;
    std::function<void()> onComplete;

    // The clock text for `secondsLeft` of cooking.
    static std::string ClockText(float secondsLeft);
    // The same written over `text`, in its storage (the clock changes every frame).
    static void ClockText(float secondsLeft, std::string& text);
    // The ring's share: 1 when the order starts, 0 when done; 0 for an order of no time.
    static float RingFill(float secondsLeft, float orderTime);

protected:
    void Awake() override;
    void Update() override;
};
