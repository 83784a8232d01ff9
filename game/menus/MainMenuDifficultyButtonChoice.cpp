/*
 * Draws one difficulty from two facts handed to it: whether it is locked and its best tip. The
 * chooser works both out and passes them to SetLocked each time a card is picked, so nothing is
 * looked up in the saves here. A click goes back to the chooser, which knows which difficulty this
 * object stands for.
 */
#include "game/menus/MainMenuDifficultyButtonChoice.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/documents/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/common/Extentions.h"
#include "game/localisation/LocalizationManager.h"
#include "game/menus/ConfigurationCheck.h"
#include "game/menus/MainMenuDifficultyChooser.h"

namespace {

// Reports one problem at a time. The parts come first because the parent test below follows
// tipsAmount, which must be set by then.
std::string CheckConfiguration(const MainMenuDifficultyButtonChoice& choice) {
    if (std::string unset =
            FirstUnsetPart({{"lockVisual", static_cast<bool>(choice.lockVisual)},
                            {"difficultyText", static_cast<bool>(choice.difficultyText)},
                            {"masteredCheck", static_cast<bool>(choice.masteredCheck)},
                            {"tipsAmount", static_cast<bool>(choice.tipsAmount)},
                            {"waiter", static_cast<bool>(choice.waiter)}},
                           "a difficulty");
        !unset.empty()) {
        return unset;
    }
    if (choice.tipsAmount->object().parent() == nullptr) {
        return "tipsAmount needs a parent, the tips display it is shown and hidden with";
    }
    return {};
}

}  // namespace

// The lock and the win are shown independently: the lock drives the button, the lock picture and
// the label colour, the tip drives the check mark and the tips display.
void MainMenuDifficultyButtonChoice::SetLocked(bool locked, float bestTip) {
    if (engine::Button* button = waiter.Get()) {
        button->SetInteractable(!locked);
    }
    if (engine::Object* lock = lockVisual.Get()) {
        lock->SetActive(locked);
    }
    if (engine::Text* label = difficultyText.Get()) {
        label->colour = locked ? lockedTextColour : openTextColour;
    }
    // Zero counts as won: a tip of 0 shows the check mark and a zero amount, while the chooser's
    // -1 hides both.
    const bool won = bestTip >= 0.0f;
    if (engine::Object* check = masteredCheck.Get()) {
        check->SetActive(won);
    }
    engine::Text* amount = tipsAmount.Get();
    if (amount == nullptr || amount->object().parent() == nullptr) {
        return;
    }
    // The parent is switched rather than the text, so whatever else the tips display holds appears
    // and disappears with the amount.
    amount->object().parent()->SetActive(won);
    if (won) {
        // Turned into an integer because std::to_string prints a float with six decimals. A tip of
        // 12 with the default sign reads "12$".
        const auto whole = static_cast<long long>(Extentions::RoundToDecimalPlaces(bestTip, 0));
        amount->text = std::to_string(whole) + LocalizationManager::currencySign();
    }
}

void MainMenuDifficultyButtonChoice::EnterLevel() {
    // Passes itself, as it holds no difficulty number; the chooser finds the number from its place
    // in the list.
    MainMenuDifficultyChooser::MainMenuDifficultyButtonChoiceClicked(*this);
}

void MainMenuDifficultyButtonChoice::Describe(
    engine::ComponentType<MainMenuDifficultyButtonChoice>& type) {
    type.Field("lockVisual", &MainMenuDifficultyButtonChoice::lockVisual)
        .Field("difficultyText", &MainMenuDifficultyButtonChoice::difficultyText)
        .Field("masteredCheck", &MainMenuDifficultyButtonChoice::masteredCheck)
        .Field("tipsAmount", &MainMenuDifficultyButtonChoice::tipsAmount)
        .Field("waiter", &MainMenuDifficultyButtonChoice::waiter)
        .Field("lockedTextColour", &MainMenuDifficultyButtonChoice::lockedTextColour)
        .Field("openTextColour", &MainMenuDifficultyButtonChoice::openTextColour);
    type.Method("EnterLevel", &MainMenuDifficultyButtonChoice::EnterLevel);
    type.Check(&CheckConfiguration);
}
