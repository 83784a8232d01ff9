#pragma once

#include <memory>
#include <string>

#include "engine/core/Handle.h"

class AnswerSheet;
class CustomerQuestionPopup;
class CustomerQuestionTimer;
class QuestionManager;
class QuestionHandler;
class AnswerHandler;

// One speech bubble with its answer sheet. Plain objects, always held by shared_ptr: the
// dialogue manager's list and the owners' lists (a customer's, the tutorial's) share them, and
// the bubble and sheet components point back weakly, so a handler lives while anyone still
// plays it and never outlives its users by a cycle. Its scene objects are reached through Refs
// and read as empty once destroyed, so every operation is safe after DestroyPopups.
class QAHandler : public std::enable_shared_from_this<QAHandler> {
public:
    virtual ~QAHandler() = default;

    engine::Ref<CustomerQuestionPopup> questionPopup;
    engine::Ref<AnswerSheet> answerSheet;
    engine::Ref<QuestionManager> questionManager;
    engine::Ref<CustomerQuestionTimer> timer;
    // Stays in its owner's list while another bubble is shown, and comes back afterwards.
    bool persistent = false;
    // Selecting it shows its answer sheet; otherwise the food tray.
    bool requiresResponse = false;

    // Builds the bubble and the answer sheet.
    virtual void Intialise() = 0;
    // Closes the bubble, destroys both objects and leaves the dialogue manager.
    virtual void DestroyPopups();
    // (Re)starts the bubble's countdown at `time` seconds with no code-added end actions; it
    // runs in the closed form too.
    virtual void AddTimer(float time);

    // Deactivates the bubble, takes its sheet away and closes it.
    void Hide();
    void Show();
    void UpdateQuestionText(const std::string& question);
};

// A handler made of one question part and one answer part, created with it.
class PartsQAHandler : public QAHandler {
public:
    PartsQAHandler(std::unique_ptr<QuestionHandler> question,
                   std::unique_ptr<AnswerHandler> answer);
    ~PartsQAHandler() override;

    std::unique_ptr<QuestionHandler> questionHandler;
    std::unique_ptr<AnswerHandler> answerHandler;

    // Asks the parts for the bubble and the sheet and points both back at this handler.
    void Intialise() override;
};

// A bubble text and an "OK" sheet: an order bubble or a plain one.
class OkQAHandler : public PartsQAHandler {
public:
    OkQAHandler(std::string question, bool orderBubble);

    bool orderBubble;
};

// A question with yes and no answers; `answer` is the right one.
class YesNoQAHandler : public PartsQAHandler {
public:
    YesNoQAHandler(std::string question, bool answer);
};

// The reminder bubble, whose text its owner sets.
class ReminderQHandler : public PartsQAHandler {
public:
    ReminderQHandler();
};

// A complaint about a plate.
class MistakeOkQAHandler : public PartsQAHandler {
public:
    explicit MistakeOkQAHandler(std::string question);
};
