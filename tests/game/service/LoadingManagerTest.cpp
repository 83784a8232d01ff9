#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/service/LoadingManager.h"
#include "game/service/MenuGetter.h"
#include "support/EngineFixture.h"

namespace {

// "LoadScene" with the loading screen alone (no menu client), so the test sets the progress.
class LoadingManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        engine.RegisterScene("LoadScene", [this](engine::Engine& e) {
            engine::Object& canvas = e.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            auto* label = e.CreateChild(canvas, "Percentage").AddComponent<engine::Text>();
            engine::Object& emblem = e.CreateChild(canvas, "Emblem");
            manager = e.CreateObject("LoadingManager").AddComponent<LoadingManager>();
            manager->numPercentage = engine::Ref(label);
            manager->emblem = engine::Ref(&emblem);
            manager->minScale = 2.0f;
            manager->maxScale = 12.0f;
        });
        engine.RegisterScene("GameModeSelection", [](engine::Engine&) {});
        engine.LoadScene("LoadScene");
        // The manager's first step runs in the frame the scene opens.
        Step();
    }

    // The load progress as answered pictures out of `total`.
    static void Progress(int total, int pending) {
        MenuGetter::totalLoadingImageRequests = total;
        MenuGetter::loadingImageRequests =
            std::make_shared<std::vector<std::string>>(static_cast<std::size_t>(pending), "x.png");
    }

    std::string Shown() const { return manager->numPercentage->text; }
    float EmblemScale() const { return manager->emblem->transform.localScale().x; }
    bool ModeSelectionOpen() const { return engine.ActiveSceneName() == "GameModeSelection"; }

    LoadingManager* manager = nullptr;
};

TEST_F(LoadingManagerTest, AFullLoadClimbsThirtyPointsASecondThenOpensTheModeSelection) {
    // No menu read yet: the load progress reads 1 from the start.
    Step(59);
    EXPECT_EQ(Shown(), "30%");
    EXPECT_NEAR(EmblemScale(), 2.0f + 10.0f * 0.3f, 1e-3f);
    EXPECT_EQ(engine.ActiveSceneName(), "LoadScene");

    int frames = 60;
    while (!ModeSelectionOpen() && frames < 400) {
        Step();
        ++frames;
    }
    // 1 / 0.3 s is 200 frames at 60 a second, then the frame the load takes effect in.
    EXPECT_GE(frames, 201);
    EXPECT_LE(frames, 203);
}

TEST_F(LoadingManagerTest, ProgressRunsOnRealTimeWhileTheGameClockIsStopped) {
    Progress(4, 2);
    engine::Time::SetTimeScale(0.0f);
    Step(29);
    EXPECT_EQ(Shown(), "15%");
}

TEST_F(LoadingManagerTest, ShownPercentRoundsHalvesToTheEvenNeighbour) {
    struct Case {
        int total;
        int pending;
        const char* shown;
    };
    for (const Case& c : {Case{8, 7, "12%"}, Case{8, 5, "38%"}, Case{8, 4, "50%"},
                          Case{3, 2, "33%"}, Case{3, 1, "67%"}}) {
        Progress(c.total, c.pending);
        Step(240);
        EXPECT_EQ(Shown(), c.shown) << c.total - c.pending << " of " << c.total;
    }
}

TEST_F(LoadingManagerTest, ProgressMovesBackDownWithoutOvershooting) {
    Progress(2, 1);
    Step(120);
    ASSERT_EQ(Shown(), "50%");
    // The menu arrived with more pictures: the load progress drops to 0.25.
    Progress(4, 3);
    Step(30);
    EXPECT_EQ(Shown(), "35%");
    EXPECT_NEAR(EmblemScale(), 2.0f + 10.0f * 0.35f, 1e-3f);
    Step(60);
    EXPECT_EQ(Shown(), "25%");
    EXPECT_FLOAT_EQ(manager->shownProgress(), 0.25f);
    EXPECT_FALSE(ModeSelectionOpen());
}

}  // namespace
