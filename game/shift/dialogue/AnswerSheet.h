#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace engine {
class Object;
template <class T>
class ComponentType;
}  // namespace engine

class QAHandler;

// An answer panel (also the food tray's) that slides up by popupHeight when shown and down when
// hidden, at 2 units a second; its controls answer through onClick.
class AnswerSheet : public engine::Component {
public:
    static void Describe(engine::ComponentType<AnswerSheet>& type);

    static constexpr float slideSpeed = 2.0f;

    std::weak_ptr<QAHandler> qaHandler;  // empty for the food tray
    float popupHeight = 0.31f;
    engine::Ref<engine::Object> bubbleItself;
    bool _hide = false;
    engine::Event<> onHide;
    engine::Event<> onUnHide;
    engine::Event<> onClick;
    // 0: the first answer (yes), 1: no.
    int buttonClickedIndex = 0;

    bool hide() const { return _hide; }
    // Fires onHide or onUnHide only when the value changes.
    void SetHide(bool value);

    void QuestionHandled();
    void ButtonClicked(int buttonIndex);

protected:
    void Start() override;
    void Update() override;
};

class YesNoAnswerSheet : public AnswerSheet {
public:
    static void Describe(engine::ComponentType<YesNoAnswerSheet>& type);

    void YesClicked() { ButtonClicked(0); }
    void NoClicked() { ButtonClicked(1); }
};
