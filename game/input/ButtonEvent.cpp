#include "game/input/ButtonEvent.h"

void ButtonEvent::Clicked() {
    onClick.Invoke();
    if (once) {
        // Assigning an empty event drops the configured actions as well as the code-added ones.
        onClick = engine::Event<>();
    }
}
