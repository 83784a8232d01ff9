#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/pictures/Picture.h"
#include "engine/ui/Graphic.h"

namespace engine {

template <class T>
class ComponentType;

// Simple: the picture stretched over the rectangle. Sliced: a nine-slice, whose border keeps its
// size while the middle stretches, so rounded corners stay round at any size. Filled: a radial
// wedge of the simple picture.
enum class ImageType { Simple, Sliced, Filled };
// Where a radial fill starts: the middle of that edge.
enum class FillOrigin { Bottom, Right, Top, Left };

// The part of a picture a sliced image draws and how it is cut.
struct PictureSlices {
    // In pixels from the picture's top-left corner; empty: the picture's sprite rect.
    PixelRect region;
    // Pixels of the region that keep their size: left, bottom, right, top.
    glm::vec4 border{0.0f};
};

// A soft shadow a sliced image draws under itself from its own picture, so it needs no texture
// (and no draw call) of its own and follows the image's tint, place and copies.
struct ImageShadow {
    PictureSlices slices;  // an empty region draws no shadow
    // Picture pixels by which the shadow's slices reach past the image's rectangle on each side.
    float reach = 0.0f;
    glm::vec4 colour{0.0f, 0.0f, 0.0f, 0.25f};
    glm::vec2 offset{0.0f, -6.0f};  // UI units
};

// A picture (or, without one, a plain rectangle) in colour × tint over its rectangle.
// Filled images show a full-turn radial wedge from the centre: fillAmount of a turn, starting at
// fillOrigin and running clockwise or not. Angles are measured as if the rectangle were square,
// so a quarter fills exactly one quadrant whatever its shape.
//
// Sliced images draw the picture's `slices` border at borderScale UI units per picture pixel.
// When the border does not fit the rectangle, all four sides shrink by the same factor, so a
// round corner stays round (a short button becomes a pill).
class Image : public Graphic {
public:
    // What documents may set on it, call and wire.
    static void Describe(ComponentType<Image>& type);

    std::shared_ptr<const Picture> picture;
    ImageType type = ImageType::Simple;
    float fillAmount = 1.0f;  // clamped to 0-1
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    // Shrinks the drawn picture to its own shape, centred in the rectangle (not sliced ones).
    bool preserveAspect = false;

    PictureSlices slices;
    float borderScale = 1.0f;
    ImageShadow shadow;

    void PopulateMesh(GraphicMesh& mesh) override;

private:
    bool reportedBadInput = false;
};

}  // namespace engine
