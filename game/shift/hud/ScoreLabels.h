#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Image;
class Object;
class Text;
}  // namespace engine
class ScaleOverTime;

// The small score labels of the HUD and the end screen. Each takes the label on its own object
// and refreshes it every frame, writing only when what it shows has changed.

// "x" once per mistake; empty without mistakes.
class TextToMistakeCount : public engine::Component {
public:
    engine::Ref<engine::Text> text;

protected:
    void Awake() override;
    void Update() override;

private:
    std::int32_t shown = -1;
};

// The tip as a whole number with the currency sign.
class TextToTotalTip : public engine::Component {
public:
    engine::Ref<engine::Text> text;

protected:
    void Awake() override;
    void Update() override;

private:
    float shown = -1.0f;
    bool written = false;
};

// The number of meals on the kitchen display; the label pops when the number grows.
class TextToNumberOfOrders : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    // On the label or one of its parents.
    engine::Ref<ScaleOverTime> scaleOverTime;
    // Below any count, so the first frame writes the text and pops.
    int previousNumber = -5;

protected:
    void Awake() override;
    void Update() override;
};

// The mistake marks at full opacity once made, half otherwise.
class MistakesVisualizer : public engine::Component {
public:
    static void Describe(engine::ComponentType<MistakesVisualizer>& type);

    // Its children's images are the marks.
    engine::Ref<engine::Object> mistakeMarks;
    std::vector<engine::Ref<engine::Image>> mistakeXs;

protected:
    void Awake() override;
    void Update() override;
};
