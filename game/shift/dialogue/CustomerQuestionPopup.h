#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "game/input/ClickableButton.h"

namespace engine {
class Object;
class Text;
template <class T>
class ComponentType;
}  // namespace engine

class CustomerQuestionTimer;
class QAHandler;

// A speech bubble hanging in the world: a closed form (a small badge) until it is opened, then
// the full card with its text. Tapped through the pointer's ray (a collider on the clickable
// layer on its object); the controls inside it call OkClicked, ReShrinkPopup or
// ReminderMistakeAccepted.
class CustomerQuestionPopup : public ClickableButton {
public:
    static void Describe(engine::ComponentType<CustomerQuestionPopup>& type);

    std::weak_ptr<QAHandler> qaHandler;
    engine::Ref<engine::Text> popupText;
    engine::Ref<engine::Object> questionBubble;
    engine::Ref<engine::Object> notificationBubble;
    bool canClick = true;
    // Starts in the closed form.
    bool notificationRequired = true;
    // Code-added listeners of onBubbleOpened run once (OpenBubble drops them); those of
    // onBubbleClosed run only when the bubble ends (CloseBubble drops them unheard).
    engine::Event<> onBubbleOpened;
    engine::Event<> onBubbleClosed;
    engine::Ref<CustomerQuestionTimer> questionTimer;

    void Clicked() override;
    void OpenBubble();
    void CloseBubble();
    void ReShrinkPopup();
    // Ends the bubble at once, as if its time had run out.
    void OkClicked();
    // Opens the reminder and restarts its countdown.
    void ReminderMistakeAccepted();

    // The full card is showing: opened, or made to open at once.
    bool isOpen() const { return opened; }

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowForm(bool open);

    bool opened = false;
};
