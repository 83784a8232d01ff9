#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Ray.h"

// A pointer that holds a press: a held finger or the mouse. A pressed object keeps the source
// and polls it to follow a drag.
class MouseSource : public std::enable_shared_from_this<MouseSource> {
public:
    virtual ~MouseSource() = default;

    // The main camera's ray through the pointer's current position.
    virtual engine::Ray WorldRay() const = 0;
    // The current position over the screen size, 0-1 on both axes.
    virtual glm::vec2 NormPos() const = 0;
    // The current position in screen pixels, (0, 0) at the bottom left.
    virtual glm::vec2 PixelPos() const = 0;
    // Hands the hold to the clickable object now under the pointer; over empty space the hold
    // stays as it is.
    virtual void ReCast() = 0;

protected:
    MouseSource() = default;
    MouseSource(const MouseSource&) = default;
    MouseSource& operator=(const MouseSource&) = default;
};
