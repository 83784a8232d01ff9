#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/common/OrderListCell.h"

namespace engine {
template <class T>
class ComponentType;
class RectTransform;
}  // namespace engine

// A scrollable grid of cells copied from a template cell that sits in the content panel at the
// first cell's place. Cells are laid out in `columns` columns between the template's x and its
// mirror image, rows 2·|y| apart, the first at the template's y.
class OrderList : public engine::Component {
public:
    static void Describe(engine::ComponentType<OrderList>& type);

    enum class Alignment : std::int32_t {
        left = 0,    // an incomplete last row keeps the leftmost columns
        center = 1,  // an incomplete last row is centred
    };

    // Something that can describe itself as a cell.
    class Listable {
    public:
        virtual ~Listable() = default;
        virtual OrderListCell::Content GetCellContent() const = 0;
    };

    engine::Ref<OrderListCell> prototypeCell;
    std::vector<engine::Ref<OrderListCell>> cells;
    engine::Ref<engine::RectTransform> contents;
    int columns = 2;  // below 1 counts as 1
    Alignment alignment = Alignment::left;

    // Replace the cells with one per entry.
    void PopulateCells(std::span<const Listable* const> listItems);
    // Replace the cells with one per content; each content learns its cell (belongingCell).
    void PopulateCells(std::span<OrderListCell::Content> cellContents);
    // The old cells' objects go at the end of the frame.
    void DestroyCells();
    glm::vec2 AnchoredPositionForCellAtIndex(int index) const;

protected:
    void Start() override;

private:
    // False (logged) when there is no template to copy.
    bool CreateCells(std::size_t count);
    // Sets the content panel's height to the depth of cell `heightIndex`.
    void FitContentsTo(int heightIndex);
    int ColumnCount() const;

    mutable bool reportedBadColumns = false;
};
