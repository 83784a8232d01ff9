#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

struct Picture;

enum class ImageType { Simple, Filled };
// Where a radial fill starts: the middle of that edge.
enum class FillOrigin { Bottom, Right, Top, Left };

// A picture (or, without one, a plain rectangle) in colour × tint over its rectangle.
// Filled images show a full-turn radial wedge from the centre: fillAmount of a turn, starting at
// fillOrigin and running clockwise or not. Angles are measured as if the rectangle were square,
// so a quarter fills exactly one quadrant whatever its shape.
class Image : public Graphic {
public:
    std::shared_ptr<const Picture> picture;
    ImageType type = ImageType::Simple;
    float fillAmount = 1.0f;  // clamped to 0-1
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    // Shrinks the drawn picture to its own shape, centred in the rectangle.
    bool preserveAspect = false;

    void PopulateMesh(GraphicMesh& mesh) override;

private:
    bool reportedBadInput = false;
};

}  // namespace engine
