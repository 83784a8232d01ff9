/*
 * Keeps the list of dialogue handlers and decides which answer sheet or tray is up. CreateQuestion
 * registers a handler and builds its objects with the sheet hidden; opening the bubble later
 * selects it and brings the sheet up. Unselecting the current handler gives the place back to the
 * food tray. The static methods create the manager if there is none, so callers need not set it
 * up.
 */
#include "game/shift/dialogue/QuestionManager.h"

#include <algorithm>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "game/camera/CameraTableZoom.h"
#include "game/common/GameResources.h"
#include "game/shift/LevelController.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"

engine::Ref<QuestionManager> QuestionManager::instance;

namespace {

// The static reference is emptied when the engine resets its process state, so it does not carry
// over into the next run.
engine::ProcessStateReset resetQuestionManager([] { QuestionManager::instance = {}; });

void HideSheet(const engine::Ref<AnswerSheet>& sheet) {
    if (AnswerSheet* s = sheet.Get()) {
        s->SetHide(true);
    }
}

}  // namespace

void QuestionManager::Awake() {
    instance = engine::Ref<QuestionManager>(this);
}

void QuestionManager::Start() {
    const LevelController* controller = LevelController::instance.Get();
    if (controller != nullptr && controller->needsTray) {
        CreateFoodTray();
    }
}

void QuestionManager::Intialise() {
    if (instance) {
        return;
    }
    // Awake sets `instance`, and callers use it straight after this returns.
    engine::Engine::Current().CreateObject(objectName).AddComponent<QuestionManager>();
}

void QuestionManager::CreateQuestion(engine::Object* questionOrigin,
                                     std::shared_ptr<QAHandler> qa) {
    if (qa == nullptr) {
        return;
    }
    Intialise();
    QuestionManager* manager = instance.Get();
    manager->qAHandlers.push_back(qa);
    // Set before the objects are built, so that the handler can already reach its manager to
    // unselect or remove itself.
    qa->questionManager = instance;
    qa->Intialise();
    HideSheet(qa->answerSheet);
    CustomerQuestionPopup* popup = qa->questionPopup.Get();
    if (popup == nullptr || questionOrigin == nullptr) {
        return;
    }
    engine::Object& bubble = popup->object();
    bubble.SetParent(questionOrigin);
    bubble.transform.SetLocalPosition(glm::vec3(0.0f));
    // Position is local but rotation is in world space: the bubble sits on its origin yet does not
    // take over the way the origin is turned.
    bubble.transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void QuestionManager::HideAnswerHandlers() {
    Intialise();
    QuestionManager* manager = instance.Get();
    for (const auto& qa : manager->qAHandlers) {
        HideSheet(qa->answerSheet);
    }
    HideSheet(manager->foodTray);
}

void QuestionManager::ShowFoodTray() {
    HideAnswerHandlers();
    if (AnswerSheet* tray = instance->foodTray.Get()) {
        tray->SetHide(!CameraTableZoom::currentZoomSpot);
    }
}

void QuestionManager::SelectQAHandler(const std::shared_ptr<QAHandler>& qa) {
    // Everything is hidden first, so the sheet shown next does not share the view with another
    // handler's sheet or the tray.
    HideAnswerHandlers();
    if (!qa->requiresResponse) {
        ShowFoodTray();
        return;
    }
    if (AnswerSheet* sheet = qa->answerSheet.Get()) {
        sheet->SetHide(false);
    }
    currentQAHandler = qa;
}

void QuestionManager::UnSelectQAHandler(QAHandler& qa) {
    HideSheet(qa.answerSheet);
    // Closing a bubble that is not the selected one must not disturb the sheet or tray now
    // showing.
    if (currentQAHandler.get() != &qa) {
        return;
    }
    // This may drop the last owner of `qa`, so it is not touched below; callers that go on using
    // it hold their own shared_ptr.
    currentQAHandler = nullptr;
    if (AnswerSheet* tray = foodTray.Get()) {
        tray->SetHide(false);
    }
}

void QuestionManager::RemoveQAHandler(QAHandler& qa) {
    // The list may hold the last owner of `qa`.
    const auto keepAlive = qa.weak_from_this().lock();
    // Removed from the list before unselecting, so the handler is no longer registered when the
    // tray comes back.
    std::erase_if(qAHandlers, [&](const auto& held) { return held.get() == &qa; });
    UnSelectQAHandler(qa);
}

void QuestionManager::CreateFoodTray() {
    // The template is checked for first because content without a tray is allowed, and asking for
    // a missing one would be logged. An existing tray is kept, so repeated calls do no harm.
    if (foodTray || !engine::Engine::Current().HasTemplate(GameResources::foodTrayPath)) {
        return;
    }
    if (engine::Object* tray = GameResources::GetFoodTray()) {
        foodTray = engine::Ref<AnswerSheet>(tray->GetComponent<AnswerSheet>());
    }
}

AnswerSheet* QuestionManager::foodTraySheet() const {
    return foodTray.Get();
}
