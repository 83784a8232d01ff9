#pragma once

#include <string>

class AnswerSheet;
class CustomerQuestionPopup;

// The question half of a handler: which bubble template it makes and what it says. The made
// bubble is a new root object; null when the template is missing or has no bubble (logged).
class QuestionHandler {
public:
    virtual ~QuestionHandler() = default;
    virtual std::string Question() { return "?"; }
    virtual CustomerQuestionPopup* CreateQuestionPopup() = 0;
};

// The answer half: which answer sheet template it makes. Null as above.
class AnswerHandler {
public:
    virtual ~AnswerHandler() = default;
    virtual AnswerSheet* CreateAnswerSheet() = 0;
};

class StringQuestionHandler : public QuestionHandler {
public:
    explicit StringQuestionHandler(std::string question) : question(std::move(question)) {}

    std::string question;

    std::string Question() override { return question; }
    CustomerQuestionPopup* CreateQuestionPopup() override;
};

class OrderQuestionHandler : public StringQuestionHandler {
public:
    using StringQuestionHandler::StringQuestionHandler;

    CustomerQuestionPopup* CreateQuestionPopup() override;
};

// Keeps the template's text.
class ReminderQuestionHandler : public QuestionHandler {
public:
    CustomerQuestionPopup* CreateQuestionPopup() override;
};

class StringMistakeQuestionHandler : public QuestionHandler {
public:
    explicit StringMistakeQuestionHandler(std::string question) : question(std::move(question)) {}

    std::string Question() override { return question; }
    CustomerQuestionPopup* CreateQuestionPopup() override;

private:
    std::string question;
};

class OkAnswerHandler : public AnswerHandler {
public:
    AnswerSheet* CreateAnswerSheet() override;
};

class YesNoAnswerHandler : public AnswerHandler {
public:
    explicit YesNoAnswerHandler(bool answer) : answer(answer) {}

    AnswerSheet* CreateAnswerSheet() override;
    bool rightAnswer() const { return answer; }

private:
    bool answer;
};
