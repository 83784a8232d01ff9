#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class FaceCamera;
class OkQAHandler;

// A stand-alone character that asks a random food question every 5 to 15 seconds of not
// asking. Its questions are not localised.
class QuestionsAsker : public engine::Component {
public:
    float timeToAskQuestion = 0.0f;

    // While its latest bubble's answer sheet still exists.
    bool askingQuestion() const;

    // The question for two uniform draws from 0 to 1: a burger two times in three, else a
    // hotdog two times in three, else an ice cream. The second draw only counts after a low
    // first one.
    static const char* ChooseQuestion(float first, float second);

protected:
    void Start() override;
    void Update() override;

private:
    void Ask();

    std::shared_ptr<OkQAHandler> questionHandler;
    engine::Ref<FaceCamera> faceCamera;
    glm::vec3 startRotation{0.0f};
};
