#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/shift/autoplay/AutoPlayMode.h"
#include "game/shift/autoplay/Gesture.h"

namespace engine {
template <class T>
class ComponentType;
class Object;
class RectTransform;
}  // namespace engine

class Catagory;
class OrderAppManager;
class OrderList;

// The built-in player of a shift (attract mode, and the tests' player). It plays as a person
// would: it looks at the scene (ShiftSight), decides one action, and touches the screen where
// the thing is drawn, through the engine's input like a finger: bubbles, the tablet's cells,
// the plates on the pass and the tray, the tables, the HUD's controls. It never calls the
// shift's operations. Between actions it waits a little game time, so it stops while the game
// is paused and reads like a person in a window.
class AutoPlayer : public engine::Component {
public:
    static void Describe(engine::ComponentType<AutoPlayer>& type);

    // Game seconds between two actions.
    static constexpr float thinkTime = 0.3f;
    // After a touch that moves the camera: its easing and a moment to look.
    static constexpr float cameraSettleTime = 1.3f;
    // After a touch that turns the tablet's page: it slides one page a second.
    static constexpr float pageTurnTime = 1.2f;

    AutoPlayMode mode = AutoPlayMode::win;

protected:
    void Update() override;

private:
    // One decision from what is on show; each ends in a touch and a wait, or in a wait.
    void Act();
    // False when no plate on the tray has a customer to go to.
    bool HandOver();
    // Closes the tutorial's statement on show when it can be read where the view is; with
    // `goToIt`, else goes to look at it. False when it did neither.
    bool ReadStatement(bool goToIt);
    void OrderOnTablet(const std::string& mealName, OrderAppManager& tablet);
    void OrderFrom(OrderAppManager& tablet, const Catagory& catagory, const std::string& meal);
    // A cell of a tablet page outside the page's visible part: drags the page towards it. False
    // when the cell is in view (or nothing can be seen to drag).
    bool ScrollTowards(const OrderList& page, const engine::Object& cell);
    void GoToTablet(OrderAppManager& tablet);
    void BackToOverview();

    // Touches the object where it is drawn; when it is not on the screen, first looks for it:
    // out of a close-up, then along the room.
    void Touch(const engine::Object& object, float wait);
    // Slides the overview along the room towards a world point off the screen.
    void SlideTowards(glm::vec3 world);
    void Play(Gesture gesture, float wait);
    void Wait(float seconds);

    Gesture gesture;
    // The cells over a control it aims at, kept so that aiming allocates nothing; borrowed for
    // one look, never held across frames.
    std::vector<const engine::RectTransform*> covers;
    float nextActionAt = 0.0f;
    // The HUD's tablet control did not bring the tablet into view: tap the tablet itself.
    bool tabletControlIdle = false;
    bool tabletControlTried = false;
};
