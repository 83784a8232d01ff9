/*
 * Finds the Timeable to show once, at Start, then copies its normalized time into the image's fill
 * each frame. The canvas handle is set only for gauges that hide while full, so other gauges never
 * touch their canvas.
 */
#include "game/shift/customers/WillingToWaitTimer.h"

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shift/customers/Timeable.h"

namespace {

// Timeable is not a Component, so each component is tested by a cast. Nearer objects win, and on
// one object the first match does.
engine::Component* NearestTimeable(engine::Object& from) {
    for (engine::Object* o = &from; o != nullptr; o = o->parent()) {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            engine::Component* c = o->GetComponentAt(i);
            if (dynamic_cast<Timeable*>(c) != nullptr) {
                return c;
            }
        }
    }
    return nullptr;
}

}  // namespace

Timeable* WillingToWaitTimer::timeable() const {
    return dynamic_cast<Timeable*>(_timeable.Get());
}

void WillingToWaitTimer::Start() {
    engine::Object* from = timeableObject.Get();
    // Moving the gauge afterwards does not change which Timeable it shows.
    _timeable = engine::Ref<engine::Component>(NearestTimeable(from != nullptr ? *from : object()));
    if (!image) {
        image = engine::Ref<engine::Image>(object().GetComponent<engine::Image>());
    }
    if (engine::Image* fill = image.Get()) {
        fill->type = engine::ImageType::Filled;
    }
    if (hiddenWhileFull) {
        hiddenCanvas = engine::Ref(engine::RectTransform::Of(object()).canvas());
    }
}

void WillingToWaitTimer::Update() {
    Timeable* shown = timeable();
    engine::Image* fill = image.Get();
    if (shown != nullptr && fill != nullptr) {
        fill->fillAmount = shown->NormalizedTime();
    }
    if (engine::Canvas* canvas = hiddenCanvas.Get()) {
        // A time of exactly 1 hides the canvas and 0.99 shows it; a Timeable that is gone hides it
        // too.
        canvas->SetEnabled(shown != nullptr && shown->NormalizedTime() < 1.0f);
    }
}

void WillingToWaitTimer::Describe(engine::ComponentType<WillingToWaitTimer>& type) {
    type.Field("image", &WillingToWaitTimer::image)
        .Field("timeableObject", &WillingToWaitTimer::timeableObject)
        .Field("hiddenWhileFull", &WillingToWaitTimer::hiddenWhileFull);
}
