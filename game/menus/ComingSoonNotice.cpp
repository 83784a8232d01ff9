/*
 * Counts how long a notice has been on screen and switches its object off once the limit is
 * reached.
 */
#include "game/menus/ComingSoonNotice.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"

void ComingSoonNotice::Show() {
    // Showing it again while it is visible starts the count over, so the notice stays for a full
    // period.
    shownFor = 0.0f;
    object().SetActive(true);
}

void ComingSoonNotice::Update() {
    shownFor += engine::Time::unscaledDeltaTime();
    if (shownFor >= shownSeconds) {
        object().SetActive(false);
    }
}

void ComingSoonNotice::Describe(engine::ComponentType<ComingSoonNotice>& type) {
    type.Field("shownSeconds", &ComingSoonNotice::shownSeconds);
    type.Method("Show", &ComingSoonNotice::Show);
}
