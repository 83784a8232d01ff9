/*
 * Rebuilds a grid of cells from a list of entries. Both PopulateCells overloads go through
 * CreateCells, which drops the old cells, copies the template and places each copy, and then they
 * fill the copies and size the content panel. One position formula serves both the cells and the
 * panel height, and it reads the template's anchored position and the current size of `cells`, so
 * the vector must have its final length before anything is placed.
 */
#include "game/common/OrderList.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "game/common/Bound1D.h"

// The template stays in the scene as the source of copies and the origin of the layout, so it is
// hidden rather than destroyed.
void OrderList::Start() {
    if (OrderListCell* prototype = prototypeCell.Get()) {
        prototype->object().SetActive(false);
    }
}

void OrderList::PopulateCells(std::span<const Listable* const> listItems) {
    if (!CreateCells(listItems.size())) {
        return;
    }
    for (std::size_t i = 0; i < listItems.size(); ++i) {
        if (listItems[i] == nullptr) {
            engine::Log::Error("OrderList on \"" + object().name +
                               "\" was given no entry for cell " + std::to_string(i) +
                               "; the cell stays empty");
            // The copy already exists at its place, so skipping it leaves a gap-free grid with one
            // cell that still looks like the template.
            continue;
        }
        OrderListCell::Content content = listItems[i]->GetCellContent();
        cells[i]->SetContent(content);
    }
    // Adding a full row of columns asks for the row after the one index n falls in. With 4
    // entries, 2 columns and a template y of -50, index 6 is row 3, so the panel becomes 350 high.
    FitContentsTo(static_cast<int>(listItems.size()) + ColumnCount());
}

void OrderList::PopulateCells(std::span<OrderListCell::Content> cellContents) {
    if (!CreateCells(cellContents.size())) {
        return;
    }
    for (std::size_t i = 0; i < cellContents.size(); ++i) {
        cells[i]->SetContent(cellContents[i]);
    }
    // Index n + 2 whatever `columns` is: the screens filled from ready contents are laid out
    // for that height.
    FitContentsTo(static_cast<int>(cellContents.size()) + 2);
}

void OrderList::DestroyCells() {
    // A cell destroyed elsewhere leaves a reference that yields null, so only the living ones are
    // handed to the engine.
    for (const engine::Ref<OrderListCell>& cell : cells) {
        if (OrderListCell* alive = cell.Get()) {
            engine::Engine::Current().Destroy(&alive->object());
        }
    }
    cells.clear();
}

bool OrderList::CreateCells(std::size_t count) {
    // The old cells go before the template is checked, so a failed call leaves the list empty
    // rather than showing outdated entries.
    DestroyCells();
    OrderListCell* prototype = prototypeCell.Get();
    if (prototype == nullptr) {
        engine::Log::Error("OrderList on \"" + object().name +
                           "\" has no prototypeCell; set the cell template to copy");
        return false;
    }
    // Sized first: the layout of the last row depends on how many cells there will be.
    cells.resize(count);
    engine::Object& source = prototype->object();
    for (std::size_t i = 0; i < count; ++i) {
        // Copies become siblings of the template, so anchored positions worked out from the
        // template's own hold for them too.
        engine::Object& copy = engine::Engine::Current().Instantiate(source, source.parent());
        // Start switches the template off, so a copy is switched on explicitly.
        copy.SetActive(true);
        cells[i] = engine::Ref(copy.GetComponent<OrderListCell>());
        engine::RectTransform::Of(copy).SetAnchoredPosition(
            AnchoredPositionForCellAtIndex(static_cast<int>(i)));
    }
    return true;
}

void OrderList::FitContentsTo(int heightIndex) {
    engine::RectTransform* panel = contents.Get();
    if (panel == nullptr) {
        engine::Log::Error("OrderList on \"" + object().name +
                           "\" has no contents panel; its height is left as it is");
        return;
    }
    const float y = AnchoredPositionForCellAtIndex(heightIndex).y;
    // Depth below the panel's top is a negative y, hence the sign change; the width is passed back
    // as it was.
    panel->SetSizeDelta({panel->sizeDelta().x, -y});
}

// Keeps the divisor in the layout at 1 or more. The layout asks for it once per cell, so the flag
// limits the error to one per list.
int OrderList::ColumnCount() const {
    if (columns >= 1) {
        return columns;
    }
    if (!reportedBadColumns) {
        reportedBadColumns = true;
        engine::Log::Error("OrderList on \"" + object().name + "\" has columns = " +
                           std::to_string(columns) + "; using 1 column (set at least 1)");
    }
    return 1;
}

glm::vec2 OrderList::AnchoredPositionForCellAtIndex(int index) const {
    if (index < 0) {
        engine::Log::Error("OrderList on \"" + object().name + "\" was asked for cell " +
                           std::to_string(index) + "; placing it as cell 0");
        index = 0;
    }
    const OrderListCell* prototype = prototypeCell.Get();
    if (prototype == nullptr) {
        engine::Log::Error("OrderList on \"" + object().name +
                           "\" has no prototypeCell; cells are placed at (0, 0)");
        return glm::vec2(0.0f);
    }
    const glm::vec2 origin = engine::RectTransform::Of(prototype->object()).anchoredPosition();
    const int c = ColumnCount();
    const int n = static_cast<int>(cells.size());
    const std::vector<float> xs = Bound1D(origin.x, -origin.x).SplitEvenly(c);

    // Cells fill row by row: with 3 columns, index 5 is row 1, column 2.
    const int row = index / c;
    const int column = index - row * c;
    float x = xs[static_cast<std::size_t>(column)];

    // With 5 cells in 3 columns the last row starts at index 3 and lacks 1 cell, so centring moves
    // its two cells right by half a column step. Indexes past the end, as FitContentsTo uses, also
    // get here, but only x is shifted and the height is unaffected.
    const int lastRowStart = ((n - 1) / c) * c;
    if (index >= lastRowStart) {
        const int missing = c - (n - lastRowStart);
        if (missing != 0 && alignment == Alignment::center && c >= 2) {
            x += (xs[1] - xs[0]) * static_cast<float>(missing) * 0.5f;
        }
    }
    // A template y of -50 puts the rows at -50, -150 and -250.
    const float y = origin.y + 2.0f * origin.y * static_cast<float>(row);
    return {x, y};
}

void OrderList::Describe(engine::ComponentType<OrderList>& type) {
    static constexpr std::pair<const char*, Alignment> alignments[] = {
        {"left", Alignment::left}, {"center", Alignment::center}};
    type.Field("prototypeCell", &OrderList::prototypeCell)
        .Field("contents", &OrderList::contents)
        .Field("columns", &OrderList::columns)
        .Enum("alignment", &OrderList::alignment, alignments);
}
