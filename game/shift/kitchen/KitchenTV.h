#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
}  // namespace engine

class KitchenTVCell;

// The kitchen display: the meals being cooked, least time left first. The rows form a doubly
// linked list from topCell; each row's element is nested in the previous row's, the first in
// the root container (the row template's parent). Finished rows are hidden and pooled.
class KitchenTV : public engine::Component {
public:
    static void Describe(engine::ComponentType<KitchenTV>& type);

    static engine::Ref<KitchenTV> instance;
    // The rows being cooked; read by the HUD.
    static std::int32_t numberOfOrders;

    engine::Ref<KitchenTVCell> prototypeCell;
    std::vector<engine::Ref<KitchenTVCell>> availableCells;
    engine::Ref<KitchenTVCell> topCell;
    // The row template's height; the nesting places the rows, not this.
    float offsetPerCell = 0.0f;

    // Adds a row to the live display; nothing without one.
    static void NewOrder(const std::string& orderName, float orderTime,
                         std::function<void()> onComplete);

    void AddCell(const std::string& orderName, float orderTime, std::function<void()> onComplete);
    // Puts newChild right after cell.
    void SetChildCell(KitchenTVCell& cell, KitchenTVCell& newChild);
    // Takes a row out of the list and pools it.
    void PopCell(KitchenTVCell& cell);
    // A pooled row, or a new copy of the template in the root container; none without a
    // template.
    KitchenTVCell* GetCell();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Object* RootContainer() const;
};
