/*
 * Keeps the kitchen display's rows sorted by time left while meals cook. NewOrder forwards to the
 * live display, where AddCell takes a row from GetCell, fills it and links it into the list. Each
 * KitchenTVCell counts itself down and calls PopCell when its time runs out, which unlinks the row
 * and returns it to the pool. The links (parentCell, childCell, topCell) and the nesting of the
 * elements describe the same order, so they must change together.
 */
#include "game/shift/kitchen/KitchenTV.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "game/shift/ShiftCounts.h"
#include "game/shift/kitchen/KitchenTVCell.h"

engine::Ref<KitchenTV> KitchenTV::instance;
std::int32_t KitchenTV::numberOfOrders = 0;

namespace {

engine::ProcessStateReset resetKitchenTV([] {
    KitchenTV::instance.Reset();
    KitchenTV::numberOfOrders = 0;
});

// Rows keep the template's local placement under whatever element holds them.
void NestIn(KitchenTVCell& cell, engine::Object* holder) {
    cell.object().SetParent(holder, false);
}

}  // namespace

void KitchenTV::Awake() {
    instance = engine::Ref(this);
    // The HUD's kitchen counter reads the display's count while there is one.
    ShiftCounts::numberOfOrders = [] { return instance ? numberOfOrders : 0; };
    KitchenTVCell* prototype = object().GetComponentInChildren<KitchenTVCell>(true);
    prototypeCell = engine::Ref(prototype);
    if (prototype == nullptr) {
        engine::Log::Error("KitchenTV on \"" + object().name +
                           "\" has no KitchenTVCell among its children; orders show no rows "
                           "until a row template is added");
        return;
    }
    offsetPerCell = engine::RectTransform::Of(prototype->object()).rect().height;
    // The template itself stays hidden; AddCell activates the rows it hands out.
    prototype->object().SetActive(false);
}

void KitchenTV::Start() {
    numberOfOrders = 0;
}

engine::Object* KitchenTV::RootContainer() const {
    const KitchenTVCell* prototype = prototypeCell.Get();
    return prototype != nullptr ? prototype->object().parent() : nullptr;
}

void KitchenTV::NewOrder(const std::string& orderName, float orderTime,
                         std::function<void()> onComplete) {
    if (KitchenTV* display = instance.Get()) {
        display->AddCell(orderName, orderTime, std::move(onComplete));
    }
}

// Pooled handles whose row is gone are discarded on the way, so the loop ends with a live row or
// an empty pool, and a copy is made in the latter case.
KitchenTVCell* KitchenTV::GetCell() {
    while (!availableCells.empty()) {
        KitchenTVCell* pooled = availableCells.front().Get();
        availableCells.erase(availableCells.begin());
        if (pooled != nullptr) {
            pooled->kitchenTV = engine::Ref(this);
            return pooled;
        }
    }
    const KitchenTVCell* prototype = prototypeCell.Get();
    if (prototype == nullptr) {
        return nullptr;
    }
    engine::Object& copy =
        engine::Engine::Current().Instantiate(prototype->object(), RootContainer());
    auto* cell = copy.GetComponent<KitchenTVCell>();
    cell->kitchenTV = engine::Ref(this);
    return cell;
}

void KitchenTV::AddCell(const std::string& orderName, float orderTime,
                        std::function<void()> onComplete) {
    KitchenTVCell* cell = GetCell();
    if (cell == nullptr) {
        return;
    }
    // Counted after a row is certain, so that each increment is matched by the decrement in
    // PopCell.
    ++numberOfOrders;
    cell->onComplete = std::move(onComplete);
    cell->object().SetActive(true);
    if (engine::Text* name = cell->itemName.Get()) {
        name->text = orderName + ":";
    }
    // startTime stays fixed as the full length for the ring, while timeLeft runs down and decides
    // the order.
    cell->startTime = orderTime;
    cell->timeLeft = orderTime;

    KitchenTVCell* top = topCell.Get();
    if (top == nullptr) {
        topCell = engine::Ref(cell);
        NestIn(*cell, RootContainer());
        return;
    }
    // A tie with the top row does not displace it; the new row goes somewhere below.
    if (orderTime < top->timeLeft) {
        top->parentCell = engine::Ref(cell);
        cell->childCell = engine::Ref(top);
        NestIn(*cell, RootContainer());
        NestIn(*top, &cell->object());
        topCell = engine::Ref(cell);
        return;
    }
    KitchenTVCell* current = top;
    // Stops at the last row with less time than the new one. With 5, 10 and 20 left, a new 12
    // passes 10, stops before 20 and is inserted after 10. Among rows below the top, a tie puts
    // the new row before the existing one.
    while (KitchenTVCell* next = current->childCell.Get()) {
        if (!(next->timeLeft < orderTime)) {
            break;
        }
        current = next;
    }
    SetChildCell(*current, *cell);
}

void KitchenTV::SetChildCell(KitchenTVCell& cell, KitchenTVCell& newChild) {
    if (KitchenTVCell* oldChild = cell.childCell.Get()) {
        oldChild->parentCell = engine::Ref(&newChild);
        NestIn(*oldChild, &newChild.object());
    }
    // Must come before cell.childCell is overwritten, or the rest of the list would be lost.
    newChild.childCell = cell.childCell;
    cell.childCell = engine::Ref(&newChild);
    NestIn(newChild, &cell.object());
    newChild.parentCell = engine::Ref(&cell);
}

// Expects a row that is in the list, once per order: a second call would lower the count again and
// pool the same row twice.
void KitchenTV::PopCell(KitchenTVCell& cell) {
    --numberOfOrders;
    KitchenTVCell* parent = cell.parentCell.Get();
    if (KitchenTVCell* child = cell.childCell.Get()) {
        // The following row moves up to this row's holder first, because it is nested in the
        // element that is about to be hidden.
        NestIn(*child, cell.object().parent());
        child->parentCell = cell.parentCell;
    }
    if (parent != nullptr) {
        parent->childCell = cell.childCell;
    } else {
        // The next row becomes the top, or the list becomes empty if there was none.
        topCell = cell.childCell;
    }
    cell.object().SetActive(false);
    NestIn(cell, RootContainer());
    // AddCell relies on clean links: it never writes the parentCell of a new top row, nor the
    // childCell of a row entering an empty list.
    cell.parentCell.Reset();
    cell.childCell.Reset();
    cell.onComplete = nullptr;
    availableCells.emplace_back(&cell);
}

void KitchenTV::Describe(engine::ComponentType<KitchenTV>&) {}
