#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputService.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"

namespace screentest {

// The first object of the loaded scene named `name` that is active, depth-first; with a
// `label`, the first whose own or a child's text shows it (copies of one control share a name).
// Null when there is none.
inline engine::Object* ShownControl(engine::Engine& engine, std::string_view name,
                                    std::string_view label = {}) {
    const auto shows = [label](engine::Object& o) {
        if (label.empty()) {
            return true;
        }
        for (const engine::Text* text : o.GetComponentsInChildren<engine::Text>()) {
            if (text->text == label) {
                return true;
            }
        }
        return false;
    };
    engine::Object* found = nullptr;
    const std::function<void(engine::Object&)> visit = [&](engine::Object& o) {
        if (found != nullptr || !o.activeInHierarchy()) {
            return;
        }
        if (o.name == name && shows(o)) {
            found = &o;
            return;
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            visit(*o.GetChild(i));
        }
    };
    for (engine::Object* root : engine.Roots(engine::ObjectHome::Scene)) {
        visit(*root);
    }
    return found;
}

// ShownControl, with a test failure when there is none.
inline engine::Object* FindControl(engine::Engine& engine, std::string_view name,
                                   std::string_view label = {}) {
    engine::Object* found = ShownControl(engine, name, label);
    if (found == nullptr) {
        ADD_FAILURE() << "no shown control \"" << name << "\"" << (label.empty() ? "" : " showing ")
                      << label << " in scene " << engine.ActiveSceneName();
    }
    return found;
}

// The component T of the shown control `name`; null, with a test failure, when either is missing.
template <class T>
T* ControlComponent(engine::Engine& engine, std::string_view name) {
    engine::Object* control = FindControl(engine, name);
    T* component = control != nullptr ? control->GetComponent<T>() : nullptr;
    if (control != nullptr && component == nullptr) {
        ADD_FAILURE() << "control \"" << name << "\" lacks the component looked for";
    }
    return component;
}

// The centre of a UI object in screen pixels, (0, 0) at the bottom left. The screens are on
// overlay canvases, whose world x and y are screen pixels.
inline glm::vec2 ScreenCentre(engine::Object& o) {
    const engine::Canvas* canvas = o.GetComponentInParent<engine::Canvas>();
    EXPECT_TRUE(canvas != nullptr && canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay)
        << o.name << " is not on an overlay canvas";
    const auto corners = engine::RectTransform::Of(o).GetWorldCorners();
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) / 2.0f;
}

// The same point in the pixels of the design screen that input scripts use: the design screen
// is fitted whole inside the screen and centred.
inline glm::vec2 DesignCentre(engine::Object& o) {
    const glm::vec2 screenCentre(engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f);
    const glm::vec2 designCentre(engine::Screen::designWidth / 2.0f,
                                 engine::Screen::designHeight / 2.0f);
    return designCentre + (ScreenCentre(o) - screenCentre) / engine::Screen::DesignFitScale();
}

// A mouse click at `at` through the input layer: down in one frame, up in the next.
inline void Click(engine::Engine& engine, glm::vec2 at) {
    auto& input = engine.Service<engine::InputService>();
    input.Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseMove, at));
    input.Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseDown, at));
    engine.Frame(1.0f / 60.0f);
    input.Queue(engine::InputEvent::Mouse(engine::InputEventType::MouseUp, at));
    engine.Frame(1.0f / 60.0f);
}

// Clicks the centre of the shown control `name` (showing `label`, if given).
inline void ClickControl(engine::Engine& engine, std::string_view name,
                         std::string_view label = {}) {
    if (engine::Object* control = FindControl(engine, name, label)) {
        Click(engine, ScreenCentre(*control));
    }
}

// Text typed on the keyboard, for the focused input field, in one frame.
inline void Type(engine::Engine& engine, std::string text) {
    engine.Service<engine::InputService>().Queue(engine::InputEvent::Typed(std::move(text)));
    engine.Frame(1.0f / 60.0f);
}

// Each key has a text of its own in English and in Ukrainian, not the English left in place.
inline void ExpectWrittenInBothLanguages(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        LocalizationManager::SetLanguage("en");
        const std::string english = LocalizationManager::GetLocalizedString(key);
        LocalizationManager::SetLanguage("uk");
        const std::string ukrainian = LocalizationManager::GetLocalizedString(key);
        EXPECT_NE(english, ukrainian);
        EXPECT_FALSE(english.starts_with(LocalizationManager::missingKeyText));
        EXPECT_FALSE(ukrainian.starts_with(LocalizationManager::missingKeyText));
    }
}

}  // namespace screentest
