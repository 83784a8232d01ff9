#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
}  // namespace engine

class AnswerSheet;
class QAHandler;

// The scene's dialogue manager, made on demand under the name "QuestionManager": every live
// bubble handler, the one whose answer sheet is up, and the food tray.
class QuestionManager : public engine::Component {
public:
    static constexpr const char* objectName = "QuestionManager";

    static engine::Ref<QuestionManager> instance;

    // In creation order; shares the handlers with their owners.
    std::vector<std::shared_ptr<QAHandler>> qAHandlers;
    std::shared_ptr<QAHandler> currentQAHandler;

    // Makes sure a live dialogue manager exists.
    static void Intialise();
    // Registers `qa`, builds its bubble and sheet and hangs the bubble at `questionOrigin`
    // facing the world's forward axis (left where it is made without an origin).
    static void CreateQuestion(engine::Object* questionOrigin, std::shared_ptr<QAHandler> qa);
    static void HideAnswerHandlers();
    // The tray comes up only while the camera is zoomed onto a spot.
    static void ShowFoodTray();

    void SelectQAHandler(const std::shared_ptr<QAHandler>& qa);
    void UnSelectQAHandler(QAHandler& qa);
    void RemoveQAHandler(QAHandler& qa);

    // Makes the food tray from its template, when the content has one; the shift controller
    // asks for it in scenes that need a tray.
    void CreateFoodTray();
    AnswerSheet* foodTraySheet() const;

protected:
    void Awake() override;
    // After every Awake of the scene, so the shift controller is there to ask.
    void Start() override;

private:
    engine::Ref<AnswerSheet> foodTray;
};
