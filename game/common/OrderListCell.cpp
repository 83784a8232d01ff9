/*
 * Shows one entry's content in the widgets of a cell and runs the entry's action on a press.
 * SetContent keeps its own copy of the content, which CellClicked later reads, so the caller's
 * object need not outlive the call. Widgets that are not set are skipped, which lets a template
 * leave some out.
 */
#include "game/common/OrderListCell.h"

#include <utility>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/pictures/Picture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/ScaleOverTime.h"

OrderListCell::Content::Content(std::string cellName, std::string price,
                                std::shared_ptr<const engine::Picture> image,
                                std::function<void()> onClick)
    : cellName(std::move(cellName)),
      price(std::move(price)),
      image(std::move(image)),
      onClick(std::move(onClick)) {}

void OrderListCell::Awake() {
    rectTransform = engine::Ref(&engine::RectTransform::Of(object()));
    scaleOverTime = engine::Ref(object().GetComponent<ScaleOverTime>());
    button = engine::Ref(object().GetComponent<engine::Button>());
}

void OrderListCell::SetContent(Content& content) {
    // Set before the copy below, so the stored content knows its cell as well as the caller's.
    content.belongingCell = engine::Ref(this);
    currentContent = content;
    if (engine::Text* label = cellName.Get()) {
        label->text = content.cellName;
    }
    if (engine::Text* label = price.Get()) {
        label->text = content.price;
    }
    if (engine::Image* badge = priceHolder.Get()) {
        // Set both ways, so a cell given a price after an empty one gets its badge back.
        badge->object().SetActive(!content.price.empty());
    }
    if (content.image) {
        if (engine::Image* picture = image.Get()) {
            picture->picture = content.image;
        }
    }
}

void OrderListCell::CellClicked() {
    // Calling an empty std::function throws, so a cell without content or action skips this step.
    if (currentContent && currentContent->onClick) {
        // A copy: the action may give this cell new content, which would destroy the
        // std::function while it runs.
        const std::function<void()> action = currentContent->onClick;
        action();
    }
    // Restarts the scale animation on every press, with or without an action.
    if (ScaleOverTime* pop = scaleOverTime.Get()) {
        pop->Reset();
    }
}

void OrderListCell::Describe(engine::ComponentType<OrderListCell>& type) {
    type.Field("cellName", &OrderListCell::cellName)
        .Field("price", &OrderListCell::price)
        .Field("image", &OrderListCell::image)
        .Field("priceHolder", &OrderListCell::priceHolder);
    type.Method("CellClicked", &OrderListCell::CellClicked);
}
