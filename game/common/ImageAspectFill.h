#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tasks/Task.h"

namespace engine {
template <class T>
class ComponentType;
class Image;
}  // namespace engine

// Grows the image's rectangle past its parent so its picture covers the parent without being
// squashed, the way a meal's photo fills a plate. The growth is applied to the edge offsets, so
// the anchors should sit at the parent's centre.
class ImageAspectFill : public engine::Component {
public:
    static void Describe(engine::ComponentType<ImageAspectFill>& type);

    // The image on the same object, taken when the component is created.
    engine::Ref<engine::Image> image;

    // Sets the offsets from the picture's shape against the rectangle's shape. Missing pieces
    // (image, picture, parent rectangle) or an empty rectangle are logged once and change
    // nothing.
    void UpdateImage();

protected:
    void Awake() override;
    void Start() override;

private:
    // The layout and the picture may still be settling in the first frames.
    engine::Task<> UpdateAfterLayoutSettles();
    void ReportOnce(const char* problem);

    bool reported = false;
};
