#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
struct Picture;
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class ScaleOverTime;

// One cell of a list grid: a name, a price badge, a picture and a press action. The cell
// template wires its Button's onClick to CellClicked as a configured listener, so every copy
// of the template calls its own cell.
class OrderListCell : public engine::Component {
public:
    static void Describe(engine::ComponentType<OrderListCell>& type);

    struct Content {
        Content(std::string cellName, std::string price,
                std::shared_ptr<const engine::Picture> image, std::function<void()> onClick);

        std::string cellName;
        std::string price;                             // empty: the cell shows no price badge
        std::shared_ptr<const engine::Picture> image;  // none keeps the cell's picture
        std::function<void()> onClick;
        engine::Ref<OrderListCell> belongingCell;
    };

    std::optional<Content> currentContent;  // none until the first SetContent
    engine::Ref<engine::Text> cellName;
    engine::Ref<engine::Text> price;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> priceHolder;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<ScaleOverTime> scaleOverTime;
    engine::Ref<engine::Button> button;

    // Writes this cell into `content.belongingCell` as well, so a caller holding the content
    // can find its cell.
    virtual void SetContent(Content& content);
    virtual void CellClicked();

protected:
    void Awake() override;
};
