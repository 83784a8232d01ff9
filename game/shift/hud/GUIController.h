#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
template <class T>
class ComponentType;
class Image;
class Object;
class Text;
}  // namespace engine

// The shift's HUD: the clock, the tip and the mistake marks, the pause screen, and the
// operations the HUD's controls are bound to.
class GUIController : public engine::Component {
public:
    // What documents may set on it and call.
    static void Describe(engine::ComponentType<GUIController>& type);

    static engine::Ref<GUIController> instance;

    engine::Ref<engine::Text> tipAmountText;
    engine::Ref<engine::Text> timeLeftText;
    // Its children's images are the mistake marks.
    engine::Ref<engine::Object> mistakeMarks;
    // One per allowed mistake; mark i shows once i + 1 mistakes are made.
    std::vector<engine::Ref<engine::Image>> mistakeXs;
    engine::Ref<engine::Object> pauseScreen;

    // Shows or hides the live HUD's pause screen; nothing without a HUD.
    static void SetPause(bool paused);
    // The camera's call when it zooms in; it changes nothing.
    static void SetZoomOutAllowed(bool allowed);

    // Only while a level runs.
    void SetPauseScreen(bool asShown);
    void SurrenderGame();
    // Leaves the level for the main menu; the level is left, not ended.
    void LoadMainMenu();
    void ZoomOut();
    void Pause();
    void UnPause();
    void NextLevel();
    void Restart();
    void GoToOrderMenu();

protected:
    void Awake() override;
    void Update() override;

private:
    // What the labels show, so they are written only when it changes.
    int shownSeconds = -1;
    float shownTip = -1.0f;
};
