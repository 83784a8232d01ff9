/*
 * Plays the menus by touch. Update finishes the gesture under way, lets the waiting time pass and
 * then calls Act, which looks at the active scene and takes one step. No plan is kept between
 * steps: each one reads the menu, the chooser and the screen afresh, so a tap that had no effect
 * is tried again. Steps end by setting nextActionAt, through Wait or TapControl.
 */
#include "game/menus/autoplay/MenuPlayer.h"

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "game/menus/LevelLoader.h"
#include "game/menus/MainMenuCatagoryCell.h"
#include "game/menus/MainMenuDifficultyButtonChoice.h"
#include "game/menus/MainMenuDifficultyChooser.h"
#include "game/menus/MainMenuManager.h"
#include "game/shift/EndGameInfo.h"
#include "game/shift/autoplay/ScreenPoints.h"
#include "game/shift/autoplay/ShiftSight.h"

namespace {

// A shown control of the scene by its object's name.
engine::Object* SceneControl(std::string_view name) {
    for (engine::Object* root : engine::Engine::Current().Roots(engine::ObjectHome::Scene)) {
        if (root->activeInHierarchy() && root->name == name) {
            return root;
        }
        if (engine::Object* found = ShiftSight::Named(*root, name)) {
            return found;
        }
    }
    return nullptr;
}

// A control without a Button counts as usable as long as it is active.
bool Usable(const engine::Object& control) {
    const engine::Button* button = control.GetComponent<engine::Button>();
    return control.activeInHierarchy() && (button == nullptr || button->interactable());
}

// Whether the whole card lies inside the window it scrolls in.
bool InView(const engine::Object& card) {
    const engine::Object* content = card.parent();
    const engine::Object* view = content != nullptr ? content->parent() : nullptr;
    if (view == nullptr) {
        // Without a window around the content nothing can cut the card off.
        return true;
    }
    // Corner 0 is the bottom left and corner 2 the top right. Only the height is compared, as the
    // grid scrolls vertically: in a window from 0 to 500, a card from -50 to 150 is not in view.
    const auto c = engine::RectTransform::Of(const_cast<engine::Object&>(card)).GetWorldCorners();
    const auto v = engine::RectTransform::Of(const_cast<engine::Object&>(*view)).GetWorldCorners();
    return c[0].y >= v[0].y && c[2].y <= v[2].y;
}

}  // namespace

// Goes through the cards in grid order and through difficulties 0 to 2 on each. If a card is won
// at 0 and 1 and open at 2, the answer is that card with 2.
MenuPlayer::Choice MenuPlayer::NextLevel() {
    const MainMenuManager* menu = MainMenuManager::instance.Get();
    if (menu == nullptr) {
        return {};
    }
    Choice last;
    for (const engine::Ref<MainMenuCatagoryCell>& ref : menu->cells) {
        MainMenuCatagoryCell* cell = ref.Get();
        if (cell == nullptr) {
            continue;
        }
        for (int d = 0; d < 3; ++d) {
            if (cell->DifficultyUnlocked(d) && !cell->DifficultyBeaten(d)) {
                return {cell, d};
            }
        }
        // Overwritten by each live card, so after the loop it holds the last one at its hardest.
        last = {cell, 2};
    }
    return last;
}

void MenuPlayer::Update() {
    // A gesture spans several updates, and no new step may begin before it is done.
    if (!gesture.done()) {
        gesture.QueueNextStep();
        return;
    }
    if (engine::Time::unscaledTime() < nextActionAt) {
        return;
    }
    Act();
}

void MenuPlayer::Act() {
    const std::string& scene = engine::Engine::Current().ActiveSceneName();
    if (scene == LevelLoader::gameModeSelectionSceneName) {
        if (engine::Object* learn = SceneControl("LearnMenuButton"); learn && Usable(*learn)) {
            TapControl(*learn, settleTime);
            return;
        }
        Wait(thinkTime);
        return;
    }
    if (scene == LevelLoader::mainMenuSceneName) {
        PlayMainMenu();
        return;
    }
    if (ShiftSight::EndScreenShown()) {
        PlayEndScreen();
        return;
    }
    // Any other scene without an end screen, such as a running shift, is left alone and looked at
    // again later.
    Wait(thinkTime);
}

// Moves one step nearer to the wanted level: close a chooser open for another card, let it slide
// away, scroll the card into view, tap it, let the chooser slide in, tap the difficulty.
void MenuPlayer::PlayMainMenu() {
    const Choice next = NextLevel();
    MainMenuDifficultyChooser* chooser = MainMenuDifficultyChooser::instance.Get();
    if (next.cell == nullptr || chooser == nullptr) {
        Wait(thinkTime);
        return;
    }
    const bool chosen = !chooser->hide && chooser->representingCatagoryCell.Get() == next.cell;
    if (!chosen) {
        if (!chooser->hide) {
            // Open for another card: close it first.
            if (engine::Object* close = SceneControl("CloseButton")) {
                TapControl(*close, settleTime);
                return;
            }
        }
        // Also reached when the chooser is open but no close button was found; it then waits and
        // tries again.
        if (chooser->viewAlong > 0.0f) {
            Wait(thinkTime);  // still sliding away
            return;
        }
        engine::Object& card = next.cell->object();
        if (!InView(card)) {
            // Up the grid towards the card's row, by a drag on the window.
            const engine::Object* view = card.parent() ? card.parent()->parent() : nullptr;
            const auto middle = view ? ScreenPoints::Of(*view) : std::nullopt;
            if (middle) {
                const float reach = 300.0f;
                // The drag is centred on the window: with its middle at y = 900 it runs from 750
                // to 1050. The next step tests InView again, so drags repeat until the card is
                // wholly visible.
                gesture = Gesture::Drag(*middle - glm::vec2(0.0f, reach / 2.0f),
                                        *middle + glm::vec2(0.0f, reach / 2.0f));
                Wait(settleTime);
                return;
            }
        }
        TapControl(card, settleTime);
        return;
    }
    // The buttons are still moving until the view is fully in, and a tap aimed now could miss.
    if (chooser->viewAlong < 1.0f) {
        Wait(thinkTime);
        return;
    }
    // NextLevel gives difficulties from 0 to 2, so buttons needs an entry for each of them.
    if (MainMenuDifficultyButtonChoice* button = chooser->buttons[next.difficulty].Get()) {
        engine::Log::Info("autoplay: choosing " + next.cell->representingCatagoryName() + " at " +
                          std::to_string(next.difficulty));
        TapControl(button->object(), settleTime);
        return;
    }
    Wait(thinkTime);
}

void MenuPlayer::PlayEndScreen() {
    // A win without a next-level button falls through to the main menu button below.
    if (EndGameInfo::won) {
        if (engine::Object* next = ShiftSight::HudControl("NextLevelButton")) {
            TapControl(*next, settleTime);
            return;
        }
    }
    if (engine::Object* menu = ShiftSight::HudControl("MainMenuButton")) {
        TapControl(*menu, settleTime);
        return;
    }
    Wait(thinkTime);
}

bool MenuPlayer::TapControl(const engine::Object& control, float wait) {
    const std::optional<glm::vec2> at = ScreenPoints::Of(control);
    if (!at) {
        Wait(thinkTime);
        return false;
    }
    gesture = Gesture::Tap(*at);
    // The wait counts from the start of the tap, not from its end, so the gesture's own duration
    // is part of it.
    Wait(wait);
    return true;
}

void MenuPlayer::Wait(float seconds) {
    nextActionAt = engine::Time::unscaledTime() + seconds;
}
