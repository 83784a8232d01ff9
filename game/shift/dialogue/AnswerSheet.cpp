/*
 * Slides a panel between a hidden and a shown height and passes answers on through onClick.
 * SetHide only flips the state and fires the matching event; Update does the moving over the
 * following frames.
 */
#include "game/shift/dialogue/AnswerSheet.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"

void AnswerSheet::SetHide(bool value) {
    if (value == _hide) {
        return;
    }
    _hide = value;
    if (value) {
        onHide.Invoke();
    } else {
        onUnHide.Invoke();
    }
}

void AnswerSheet::Start() {
    // The flag starts as false, so this fires onHide unless the sheet was hidden before.
    SetHide(true);
}

void AnswerSheet::Update() {
    engine::Object* panel = bubbleItself.Get();
    if (panel == nullptr) {
        return;
    }
    glm::vec3 place = panel->transform.localPosition();
    // The panel travels between minus and plus popupHeight: with 0.31 that is 0.62 units, or 0.31
    // seconds.
    const float target = _hide ? -popupHeight : popupHeight;
    const float step = slideSpeed * engine::Time::deltaTime();
    // The limits stop the panel at the target when a long frame would carry it past.
    place.y =
        place.y < target ? std::min(place.y + step, target) : std::max(place.y - step, target);
    panel->transform.SetLocalPosition(place);
}

void AnswerSheet::QuestionHandled() {
    onClick.Invoke();
}

void AnswerSheet::ButtonClicked(int buttonIndex) {
    // Stored before the event, because listeners read the index to learn which answer was given.
    buttonClickedIndex = buttonIndex;
    onClick.Invoke();
}

void AnswerSheet::Describe(engine::ComponentType<AnswerSheet>& type) {
    type.Field("popupHeight", &AnswerSheet::popupHeight)
        .Field("bubbleItself", &AnswerSheet::bubbleItself)
        .Setter("hide", &AnswerSheet::SetHide);
    type.Event("onHide", &AnswerSheet::onHide)
        .Event("onUnHide", &AnswerSheet::onUnHide)
        .Event("onClick", &AnswerSheet::onClick)
        .Method("QuestionHandled", &AnswerSheet::QuestionHandled)
        .Method("ButtonClicked", &AnswerSheet::ButtonClicked);
}

void YesNoAnswerSheet::Describe(engine::ComponentType<YesNoAnswerSheet>& type) {
    // The base registers its own members first, so both kinds of sheet share them.
    engine::ComponentType<AnswerSheet> base = type.AsBase<AnswerSheet>();
    AnswerSheet::Describe(base);
    type.Method("YesClicked", &YesNoAnswerSheet::YesClicked)
        .Method("NoClicked", &YesNoAnswerSheet::NoClicked);
}
