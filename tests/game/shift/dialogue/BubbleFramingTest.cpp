// The shipped bubbles as a player reads them in the restaurant: every text at least the body
// size of the 1080 x 1920 design, at a table's close-up and from the whole room; cards kept
// under the HUD's top rows and in front of the camera; never read from behind, however their
// speaker turns.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localisation/LocalizationManager.h"
#include "game/shift/dialogue/CustomerQuestionPopup.h"
#include "game/shift/dialogue/QAHandler.h"
#include "game/shift/dialogue/QuestionManager.h"
#include "support/EngineFixture.h"

namespace {

constexpr float bodyText = 40.0f;
// Where the HUD's top rows begin, as a viewport height.
constexpr float hudTop = 0.84f;

enum class Kind { order, question, reminder, mistake };

std::shared_ptr<QAHandler> Make(Kind kind) {
    switch (kind) {
        case Kind::order:
            return std::make_shared<OkQAHandler>(
                "I'd like <color=#009900FF>Green Tea</color> and "
                "<color=#FF0000FF>Apple Juice</color>",
                true);
        case Kind::question:
            return std::make_shared<OkQAHandler>("Can I have a burger please?", false);
        case Kind::reminder:
            return std::make_shared<ReminderQHandler>();
        case Kind::mistake:
            return std::make_shared<MistakeOkQAHandler>("Did I order this?");
    }
    return nullptr;
}

const char* Name(Kind kind) {
    constexpr const char* names[] = {"order", "question", "reminder", "mistake"};
    return names[static_cast<int>(kind)];
}

// The restaurant's first table (a table for four) and the restaurant's camera.
class BubbleFramingTest : public testsupport::EngineTest {
protected:
    BubbleFramingTest() {
        content::RegisterContent(engine);
        LocalizationManager::SetLanguage("en");
        engine::Object* table = engine.LoadTemplate("Prefabs/Restaurant/Table4");
        EXPECT_NE(table, nullptr);
        if (table != nullptr) {
            engine.Instantiate(*table).transform.SetPosition({-2.2f, 0.76f, 2.3f});
        }
        engine::Object& view = engine.CreateObject("Main Camera");
        camera = view.AddComponent<engine::Camera>();
        camera->isMainCamera = true;
        camera->fieldOfView = 55.0f;
        camera->nearClipPlane = 0.1f;
        camera->SetAspect(static_cast<float>(engine::Screen::designWidth) /
                          static_cast<float>(engine::Screen::designHeight));
    }

    engine::Object& Found(const char* name) {
        engine::Object* found = engine.FindObject(name);
        EXPECT_NE(found, nullptr) << name;
        return found != nullptr ? *found : engine.CreateObject(name);
    }

    void CloseUp() {
        const engine::Transform& pose = Found("ZoomPoint").transform;
        Look(pose.position(), pose.rotation());
    }
    // The room's overview over the first table.
    void Overview() {
        Look({-2.2f, 4.0f, -2.4f}, glm::quat(glm::radians(glm::vec3(28.0f, 0.0f, 0.0f))));
    }
    void Look(glm::vec3 at, glm::quat rotation) {
        camera->object().transform.SetPosition(at);
        camera->object().transform.SetRotation(rotation);
    }

    std::shared_ptr<QAHandler> Hang(Kind kind, engine::Object& at, bool open) {
        auto qa = Make(kind);
        QuestionManager::CreateQuestion(&at, qa);
        qa->questionPopup->notificationRequired = !open;
        return qa;
    }

    // Design pixels per canvas pixel where a part is drawn, and its rectangle in the viewport.
    struct Drawn {
        float pixelScale;
        glm::vec2 min, max;
    };
    Drawn Project(engine::Object& part) const {
        const engine::RectTransform& rect = engine::RectTransform::Of(part);
        const auto corners = rect.GetWorldCorners();
        glm::vec2 min(1e9f), max(-1e9f);
        for (const glm::vec3& corner : corners) {
            const glm::vec3 p = camera->WorldToViewportPoint(corner);
            EXPECT_GT(p.z, camera->nearClipPlane) << part.name << " behind the camera";
            min = glm::min(min, glm::vec2(p));
            max = glm::max(max, glm::vec2(p));
        }
        const float height = (max.y - min.y) * static_cast<float>(engine::Screen::designHeight);
        return {height / std::max(rect.rect().height, 1.0f), min, max};
    }

    engine::Camera* camera = nullptr;
};

struct Reading {
    Kind kind;
    bool closeUp;
    int location;
};

class BubbleReadingTest : public BubbleFramingTest,
                          public ::testing::WithParamInterface<Reading> {};

TEST_P(BubbleReadingTest, EveryTextIsAtLeastBodySize) {
    const Reading& c = GetParam();
    c.closeUp ? CloseUp() : Overview();
    const std::string location = "BubbleLocation" + std::to_string(c.location);
    auto qa = Hang(c.kind, Found(location.c_str()), true);
    Step(60);  // popped in
    engine::Object& bubble = qa->questionPopup->object();
    const auto texts = bubble.GetComponentsInChildren<engine::Text>(true);
    ASSERT_GE(texts.size(), 2u);
    for (const engine::Text* text : texts) {
        SCOPED_TRACE(text->object().name);
        const Drawn drawn = Project(text->object());
        EXPECT_GE(text->fontSize * drawn.pixelScale, bodyText);
    }
    // The open card is wholly in the view and under the HUD's top rows.
    const Drawn card = Project(*qa->questionPopup->questionBubble);
    EXPECT_GE(card.min.x, 0.0f);
    EXPECT_LE(card.max.x, 1.0f);
    EXPECT_GE(card.min.y, 0.0f);
    EXPECT_LE(card.max.y, hudTop);
}

std::vector<Reading> Readings() {
    std::vector<Reading> all;
    for (Kind kind : {Kind::order, Kind::question, Kind::reminder, Kind::mistake}) {
        for (bool closeUp : {true, false}) {
            for (int location : {0, 3}) {
                all.push_back({kind, closeUp, location});
            }
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Bubbles, BubbleReadingTest, ::testing::ValuesIn(Readings()),
                         [](const auto& info) {
                             return std::string(Name(info.param.kind)) +
                                    (info.param.closeUp ? "_closeUp_" : "_overview_") +
                                    std::to_string(info.param.location);
                         });

// A speaker high over the view (the tray's close-up looks down past it) or behind the camera
// still gets its card in front of the camera, under the HUD, reading the right way round.
TEST_F(BubbleFramingTest, ACardOutOfTheViewComesBackIntoItReadable) {
    CloseUp();
    const engine::Transform& pose = camera->object().transform;
    const struct {
        const char* name;
        glm::vec3 at;
    } places[] = {
        {"above the view", pose.position() + pose.forward() * 2.5f + pose.up() * 3.0f},
        {"behind the camera", pose.position() - pose.forward() * 1.0f + pose.up() * 0.5f},
        {"against the lens", pose.position() + pose.forward() * 0.05f},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        engine::Object& speaker = engine.CreateObject(place.name);
        speaker.transform.SetPosition(place.at);
        auto qa = Hang(Kind::mistake, speaker, true);
        Step(60);
        engine::Object& bubble = qa->questionPopup->object();
        const Drawn card = Project(*qa->questionPopup->questionBubble);
        EXPECT_GE(card.min.y, 0.0f);
        EXPECT_LE(card.max.y, hudTop);
        EXPECT_GE(card.min.x, 0.0f);
        EXPECT_LE(card.max.x, 1.0f);
        EXPECT_GT(glm::dot(bubble.transform.forward(), pose.forward()), 0.99f);
        EXPECT_GT(glm::dot(bubble.transform.up(), pose.up()), 0.99f);
    }
}

// Another part of the room: a speaker beside the view keeps its card beside it too.
TEST_F(BubbleFramingTest, ASpeakerBesideTheViewKeepsItsCardOutOfIt) {
    CloseUp();
    const engine::Transform& pose = camera->object().transform;
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side);
        engine::Object& speaker = engine.CreateObject("Speaker");
        speaker.transform.SetPosition(pose.position() + pose.forward() * 2.5f +
                                      pose.right() * (6.0f * side));
        auto qa = Hang(Kind::order, speaker, true);
        Step(60);
        const Drawn card = Project(*qa->questionPopup->questionBubble);
        EXPECT_TRUE(card.min.x > 1.0f || card.max.x < 0.0f) << card.min.x << " " << card.max.x;
    }
}

// Customers turn as they walk and sit; the bubbles hanging at them must not turn with them.
TEST_F(BubbleFramingTest, BubblesFaceTheCameraHoweverTheirSpeakerTurns) {
    CloseUp();
    const engine::Transform& pose = camera->object().transform;
    engine::Object& speaker = Found("BubbleLocation1");
    auto qa = Hang(Kind::order, speaker, true);
    Step();
    engine::Object& bubble = qa->questionPopup->object();
    for (float yaw : {90.0f, 180.0f, -90.0f}) {
        SCOPED_TRACE(yaw);
        speaker.transform.SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, yaw, 0.0f))));
        Step();
        EXPECT_GT(glm::dot(bubble.transform.forward(), pose.forward()), 0.99f);
        EXPECT_GT(glm::dot(bubble.transform.right(), pose.right()), 0.99f);
    }
}

}  // namespace
