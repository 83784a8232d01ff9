#pragma once

#include <vector>

#include "engine/core/Handle.h"

namespace engine {
class Image;
class Object;
}  // namespace engine

// The mistake marks of a HUD or end screen: the images of the holder's children, in order, one
// per allowed mistake. Documents name the holder, since a field cannot list images.
std::vector<engine::Ref<engine::Image>> MistakeMarksUnder(const engine::Object* holder);
