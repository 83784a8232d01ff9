#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

// A rich-text label in screen space; `text` may hold "<color=#...>", "<size=...>" and
// "<mspace=...>" tags. Data only: the UI renderer, when it arrives, draws it.
class Text : public Component {
public:
    std::string text;
};

}  // namespace engine
