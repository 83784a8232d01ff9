/*
 * Resizes a UI image from the proportions of its picture, a few frames after start and whenever
 * UpdateImage is called. UpdateImage checks each piece it needs before it touches the offsets, so
 * a failed check leaves the layout as it was. One pair of opposite edges is sized from the
 * parent's rectangle, while the other pair keeps its offsets.
 */
#include "game/common/ImageAspectFill.h"

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/pictures/Picture.h"
#include "engine/tasks/Waits.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

namespace {

constexpr int framesBeforeUpdate = 3;

}  // namespace

void ImageAspectFill::Awake() {
    image = engine::Ref(object().GetComponent<engine::Image>());
}

void ImageAspectFill::Start() {
    StartTask(UpdateAfterLayoutSettles());
}

engine::Task<> ImageAspectFill::UpdateAfterLayoutSettles() {
    for (int i = 0; i < framesBeforeUpdate; ++i) {
        co_await engine::NextFrame();
    }
    UpdateImage();
}

void ImageAspectFill::UpdateImage() {
    const engine::Image* target = image.Get();
    if (target == nullptr) {
        ReportOnce("has no Image");
        return;
    }
    const engine::Picture* picture = target->picture.get();
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0) {
        ReportOnce("has an Image without a picture");
        return;
    }
    engine::RectTransform* own = target->rectTransform();
    const engine::Object* parent = object().parent();
    const engine::RectTransform* rectParent =
        parent != nullptr ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (own == nullptr || rectParent == nullptr) {
        ReportOnce("has no parent rectangle to fill");
        return;
    }
    const engine::Rect ownRect = own->rect();
    if (ownRect.width <= 0.0f || ownRect.height <= 0.0f) {
        ReportOnce("has an empty rectangle");
        return;
    }

    const float pictureAspect =
        static_cast<float>(picture->width) / static_cast<float>(picture->height);
    // Above 1 the picture is wider in shape than the rectangle, below 1 taller: a 200x100 picture
    // in a 100x100 rectangle gives 2 / 1 = 2. The checks above keep zero out of the divisors.
    const float r = pictureAspect / (ownRect.width / ownRect.height);
    const engine::Rect parentRect = rectParent->rect();
    const glm::vec2 offsetMin = own->offsetMin();
    const glm::vec2 offsetMax = own->offsetMax();
    if (r < 1.0f) {
        // 2 - r, not 1 / r: a tall picture grows less than a full cover would need.
        const float k = (2.0f - r) * 0.5f;
        // With r = 0.5 and a parent 100 high, k is 0.75 and the offsets become -75 and 75.
        own->SetOffsetMin({offsetMin.x, -k * parentRect.height});
        own->SetOffsetMax({offsetMax.x, k * parentRect.height});
    } else {
        // With r = 2 and a parent 100 wide this is 100, so the offsets span 200 when both anchors
        // sit at the parent's centre.
        const float halfWidth = r * 0.5f * parentRect.width;
        own->SetOffsetMin({-halfWidth, offsetMin.y});
        own->SetOffsetMax({halfWidth, offsetMax.y});
    }
}

void ImageAspectFill::ReportOnce(const char* problem) {
    if (reported) {
        return;
    }
    // One flag serves every problem, so after the first message a different one stays silent too.
    reported = true;
    engine::Log::Error("ImageAspectFill on \"" + object().name + "\" " + problem +
                       "; the image keeps its size");
}

void ImageAspectFill::Describe(engine::ComponentType<ImageAspectFill>& type) {
    type.Method("UpdateImage", &ImageAspectFill::UpdateImage);
}
