/*
 * Gives bubble tests a scene with the shipped content, one anchor, and short ways to a handler's
 * parts. A test calls Create first, which passes the handler through QuestionManager; the
 * accessors then follow the references this leaves on it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/shift/dialogue/AnswerSheet.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/CustomerQuestionTimer.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "support/EngineFixture.h"

namespace bubbletest {

// The shipped bubble templates in an empty scene, with an anchor point to hang bubbles at.
class BubbleScene : public testsupport::EngineTest {
protected:
    BubbleScene() {
        content::RegisterContent(engine);
        anchor = &engine.CreateObject("Anchor");
    }

    template <class H, class... Args>
    std::shared_ptr<H> Create(Args&&... args) {
        auto handler = std::make_shared<H>(std::forward<Args>(args)...);
        QuestionManager::CreateQuestion(anchor, handler);
        return handler;
    }

    // These accessors dereference without a check, so they are for handlers whose popups still
    // exist.
    static CustomerQuestionPopup& Popup(const QAHandler& qa) { return *qa.questionPopup; }
    static AnswerSheet& Sheet(const QAHandler& qa) { return *qa.answerSheet; }
    static CustomerQuestionTimer& Timer(const QAHandler& qa) { return *Popup(qa).questionTimer; }
    // A handler whose popup is gone counts as not shown, so this may be called after the bubble is
    // destroyed.
    static bool Shown(const QAHandler& qa) {
        return qa.questionPopup && Popup(qa).object().activeInHierarchy();
    }

    std::vector<std::string> log;
    engine::Object* anchor = nullptr;
};

}  // namespace bubbletest
