/*
 * Runs a repeating cycle of waiting, asking and waiting again. Update counts timeToAskQuestion
 * down only while no answer sheet exists, and when it falls below zero it draws a new pause and
 * calls Ask. The handler made there is shared with QuestionManager, and its answerSheet is what
 * tells Update that a question is open.
 */
#include "game/shift/dialogue/QuestionsAsker.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/util/Random.h"
#include "game/camera/FaceCamera.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"

namespace {

constexpr float shortestPause = 5.0f;
constexpr float longestPause = 15.0f;
constexpr float oneThird = 0.3333f;

}  // namespace

bool QuestionsAsker::askingQuestion() const {
    return questionHandler != nullptr && questionHandler->answerSheet;
}

void QuestionsAsker::Start() {
    timeToAskQuestion = engine::Random::Range(shortestPause, longestPause);
    startRotation = object().transform.eulerAngles();
    faceCamera = engine::Ref(object().AddComponent<FaceCamera>());
}

void QuestionsAsker::Update() {
    if (FaceCamera* turning = faceCamera.Get()) {
        turning->SetEnabled(askingQuestion());
    }
    if (!askingQuestion()) {
        timeToAskQuestion -= engine::Time::deltaTime();
        // Written on every idle frame, so a turn made during the last question does not remain.
        object().transform.SetEulerAngles(startRotation);
    }
    if (timeToAskQuestion < 0.0f) {
        // Drawn before asking; the new pause then stands still until the answer sheet is gone.
        timeToAskQuestion = engine::Random::Range(shortestPause, longestPause);
        Ask();
    }
}

const char* QuestionsAsker::ChooseQuestion(float first, float second) {
    // Draws of 0.2 and 0.5 fail this test and pass the next, giving the hotdog.
    if (first > oneThird) {
        return "Can I have a burger please?";
    }
    return second > oneThird ? "Can I have a hotdog please?" : "Can I have an IceCream please?";
}

void QuestionsAsker::Ask() {
    const float first = engine::Random::Value();
    // The second number is drawn only when the first one asks for it.
    const float second = first > oneThird ? 0.0f : engine::Random::Value();
    questionHandler = std::make_shared<OkQAHandler>(ChooseQuestion(first, second), false);
    QuestionManager::CreateQuestion(&object(), questionHandler);
}
