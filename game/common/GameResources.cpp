/*
 * Turns resource paths into live objects: a template is loaded when first asked for, remembered in
 * one file-wide cache and copied on each request. The accessors for a single template pass their
 * slot and path to one helper, which loads into an empty slot and instantiates from it. The two
 * folder readers instead fill a list behind a loaded flag, so an empty or partly failed read is
 * not tried again until the cache is reset.
 */
#include "game/common/GameResources.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/files/Resources.h"
#include "engine/pictures/Picture.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

using engine::Object;
using engine::Ref;

namespace {

// One slot per accessor, empty until first use. Refs, so that a template that went away
// reads as empty and is loaded again.
struct Cache {
    Ref<Object> customerQuestionBubble;
    Ref<Object> orderBubble;
    Ref<Object> reminderBubble;
    Ref<Object> pointingOutMistakeBubble;
    Ref<Object> foodTray;
    Ref<Object> yesNoAnswerBubble;
    Ref<Object> okAnswerBubble;
    Ref<Object> customer;
    Ref<Object> textPopup;
    Ref<Object> mealContainer;
    Ref<Object> gameUI;
    Ref<Object> timer;
    Ref<Object> transitionManager;
    Ref<Object> audioManager;
    std::vector<Ref<Object>> customerCharacters;
    bool customerCharactersLoaded = false;
    std::vector<std::shared_ptr<const engine::Picture>> faceSprites;
    bool faceSpritesLoaded = false;
};

Cache cache;
// Replaces the whole cache, so the loaded flags fall back to false together with the lists and the
// next calls read the folders anew. It is declared after the cache it assigns to, which is
// therefore constructed first.
engine::ProcessStateReset resetCache([] { cache = Cache{}; });

// Takes the slot by reference so that a template loaded here stays in the cache for the next call.
// A failed load leaves the slot empty, so each later call tries the path again.
Object* InstantiateCached(Ref<Object>& slot, std::string_view path) {
    engine::Engine& engine = engine::Engine::Current();
    if (!slot) {
        slot = Ref<Object>(engine.LoadTemplate(path));  // logs the path when it is missing
    }
    Object* source = slot.Get();
    return source != nullptr ? &engine.Instantiate(*source) : nullptr;
}

}  // namespace

Object* GameResources::GetCustomerQuestionBubble() {
    return InstantiateCached(cache.customerQuestionBubble, customerQuestionBubblePath);
}
Object* GameResources::GetOrderBubble() {
    return InstantiateCached(cache.orderBubble, orderBubblePath);
}
Object* GameResources::GetReminderBubble() {
    return InstantiateCached(cache.reminderBubble, reminderBubblePath);
}
Object* GameResources::GetPointingOutMistakeBubble() {
    return InstantiateCached(cache.pointingOutMistakeBubble, pointingOutMistakeBubblePath);
}
Object* GameResources::GetFoodTray() {
    return InstantiateCached(cache.foodTray, foodTrayPath);
}
Object* GameResources::GetYesNoAnswerBubble() {
    return InstantiateCached(cache.yesNoAnswerBubble, yesNoAnswerBubblePath);
}
Object* GameResources::GetOkAnswerBubble() {
    return InstantiateCached(cache.okAnswerBubble, okAnswerBubblePath);
}
Object* GameResources::GetCustomer() {
    return InstantiateCached(cache.customer, customerPath);
}
Object* GameResources::GetTextPopup() {
    return InstantiateCached(cache.textPopup, textPopupPath);
}
Object* GameResources::GetMealContainer() {
    return InstantiateCached(cache.mealContainer, mealContainerPath);
}
Object* GameResources::GetGameUI() {
    return InstantiateCached(cache.gameUI, gameUIPath);
}
Object* GameResources::GetTimer() {
    return InstantiateCached(cache.timer, timerPath);
}
Object* GameResources::GetTransitionManager() {
    return InstantiateCached(cache.transitionManager, transitionManagerPath);
}
Object* GameResources::GetAudioManager() {
    return InstantiateCached(cache.audioManager, audioManagerPath);
}

Object* GameResources::GetRandomCustomerCharchter(Object& parent) {
    engine::Engine& engine = engine::Engine::Current();
    if (!cache.customerCharactersLoaded) {
        cache.customerCharactersLoaded = true;
        for (Object* character : engine.LoadTemplateFolder(customerCharactersFolder)) {
            cache.customerCharacters.emplace_back(character);
        }
    }
    // Must come before the draw, since an empty list has no valid index. The loaded flag stays
    // set, so later calls log again without reading the folder again.
    if (cache.customerCharacters.empty()) {
        engine::Log::Error("no character templates in \"" + std::string(customerCharactersFolder) +
                           "\"; add at least one under assets/templates/" +
                           std::string(customerCharactersFolder));
        return nullptr;
    }
    // The upper bound is exclusive: with 3 templates the draw gives 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(cache.customerCharacters.size()));
    Object* source = cache.customerCharacters[static_cast<std::size_t>(index)].Get();
    // No reload here, unlike the single slots: the list is filled once, so a lost template leaves
    // its entry empty and each draw that hits it returns nullptr.
    if (source == nullptr) {
        engine::Log::Error("a character template of \"" + std::string(customerCharactersFolder) +
                           "\" is gone; templates must live for the whole process");
        return nullptr;
    }
    return &engine.Instantiate(*source, &parent);
}

const std::vector<std::shared_ptr<const engine::Picture>>& GameResources::GetFaceSprites() {
    if (!cache.faceSpritesLoaded) {
        cache.faceSpritesLoaded = true;
        for (const std::string& path :
             engine::Resources::ListFolder(faceSpritesFolder, engine::ResourceKind::Picture)) {
            if (auto picture = engine::Resources::LoadPicture(path)) {
                cache.faceSprites.push_back(
                    std::make_shared<const engine::Picture>(std::move(*picture)));
            }
        }
    }
    // Refers to the cache's own list, which a reset empties; copy a shared_ptr to keep a picture
    // beyond that.
    return cache.faceSprites;
}
