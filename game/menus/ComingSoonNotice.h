#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class ComponentType;
}  // namespace engine

// A short notice that a game is not ready yet: Show() puts its object (inactive until then) on
// screen, which hides itself again after `shownSeconds` of real time.
class ComingSoonNotice : public engine::Component {
public:
    static void Describe(engine::ComponentType<ComingSoonNotice>& type);

    float shownSeconds = 2.5f;

    void Show();

protected:
    void Update() override;

private:
    float shownFor = 0.0f;
};
