#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Image;
struct Picture;
}  // namespace engine

// The on-screen mute toggle: its picture shows whether the game is muted.
class MuteButton : public engine::Component {
public:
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
