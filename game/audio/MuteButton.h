#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Image;
struct Picture;
}  // namespace engine

// The on-screen mute toggle: its picture shows whether the game is muted.
class MuteButton : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<MuteButton>& type);

    std::shared_ptr<const engine::Picture> muted;
    std::shared_ptr<const engine::Picture> unmuted;
    // The picture holder on the button's own object, found when the button is made.
    engine::Ref<engine::Image> image;

    // Bound to the button's click.
    void MuteButtonClicked();

protected:
    void Awake() override;

private:
    void ShowState();
};
