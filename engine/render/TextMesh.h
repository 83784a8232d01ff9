#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {

// A text label placed in the 3D world at its object's transform. Data only: the renderer, when
// it arrives, draws it.
class TextMesh : public Component {
public:
    std::string text;
};

}  // namespace engine
