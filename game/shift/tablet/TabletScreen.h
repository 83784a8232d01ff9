#pragma once

#include "game/input/ClickableButton.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// The tablet's screen as a world object: a pointer that presses its cells meets this first, so
// the press never reaches a table or a customer behind the tablet, nor the sliding overview.
// The cells themselves answer through the UI.
class TabletScreen : public ClickableButton {
public:
    static void Describe(engine::ComponentType<TabletScreen>& type);
};
