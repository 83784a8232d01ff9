#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

class FoodTray;

// Triggers that run their configured actions once when the shift reaches a point; the tutorial
// advances its statements with them.

// Once the order book holds a meal.
class EventOnFoodOrdered : public engine::Component {
public:
    static void Describe(engine::ComponentType<EventOnFoodOrdered>& type);

    engine::Event<> onOrdered;
    bool pending = true;

protected:
    void Update() override;
};

// Once the kitchen cooks something.
class EventOnFoodRequested : public engine::Component {
public:
    static void Describe(engine::ComponentType<EventOnFoodRequested>& type);

    engine::Event<> onRequested;
    bool pending = true;

protected:
    void Update() override;
};

// Once the tray takes a plate. The tray may appear after this trigger (the dialogue makes it on
// demand), and each new tray starts its event afresh: the trigger listens to whichever tray is
// live.
class EventOnFoodPickup : public engine::Component {
public:
    static void Describe(engine::ComponentType<EventOnFoodPickup>& type);

    engine::Event<> onFoodPickup;
    bool pending = true;

    void Fire();

protected:
    void Awake() override;
    void Update() override;

private:
    void ListenToLiveTray();

    engine::Ref<FoodTray> listenedTray;
};

// At each return to the sliding overview while the order book is empty, and once more at the
// first return after a meal has entered it.
class EventOnBackClicked : public engine::Component {
public:
    static void Describe(engine::ComponentType<EventOnBackClicked>& type);

    engine::Event<> onBackClicked;

    void OnBackClicked();

protected:
    void Start() override;

private:
    engine::ListenerId subscription = 0;
};
