/*
 * Fades a label by blending from its starting colour to a transparent one as dissapearAlong grows
 * from 0 past 1. Start must capture the colours before Update blends them.
 */
#include "game/shift/popups/DisappearOverTimeText.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/render/TextMesh.h"

void DisappearOverTimeText::Start() {
    // The creator sets the colour after making the label, so it is read here, not on creation.
    text = engine::Ref(object().GetComponent<engine::TextMesh>());
    if (const engine::TextMesh* label = text.Get()) {
        startColor = label->colour;
    }
    // Same colour with zero alpha, so the fade changes opacity without darkening the text.
    endColor = glm::vec4(glm::vec3(startColor), 0.0f);
}

void DisappearOverTimeText::Update() {
    // With a duration of 2, a frame of 0.5 seconds adds 0.25. Infinity avoids dividing by zero and
    // ends the fade on the first update.
    dissapearAlong = timeToDissapear > 0.0f
                         ? dissapearAlong + engine::Time::deltaTime() / timeToDissapear
                         : std::numeric_limits<float>::infinity();
    if (engine::TextMesh* label = text.Get()) {
        label->colour = glm::mix(startColor, endColor, std::clamp(dissapearAlong, 0.0f, 1.0f));
    }
    // Without destroyOnEnd the object remains, with its label fully transparent.
    if (dissapearAlong > 1.0f && destroyOnEnd) {
        engine::Engine::Current().Destroy(&object());
    }
}

void DisappearOverTimeText::Describe(engine::ComponentType<DisappearOverTimeText>& type) {
    type.Field("timeToDissapear", &DisappearOverTimeText::timeToDissapear)
        .Field("destroyOnEnd", &DisappearOverTimeText::destroyOnEnd);
}
