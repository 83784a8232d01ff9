#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/menus/dev/CheatHiddenButton.h"
#include "support/EngineFixture.h"

namespace {

// `count` taps, the first at `first` seconds and then one every `every` seconds.
std::vector<float> Taps(int count, float first, float every) {
    std::vector<float> at;
    for (int i = 0; i < count; ++i) {
        at.push_back(first + static_cast<float>(i) * every);
    }
    return at;
}

std::vector<float> Then(std::vector<float> before, const std::vector<float>& after) {
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

class CheatHiddenButtonTest : public testsupport::EngineTest {
protected:
    // Taps at the given seconds of real time after the button's start step; returns how often
    // the sequence completed.
    int Play(const std::vector<float>& tapTimes, float timeScale) {
        button = engine.CreateObject("Hidden").AddComponent<CheatHiddenButton>();
        int triggered = 0;
        button->onTriggered.AddListener([&triggered] { ++triggered; });
        Step();  // the start step begins the decay
        engine::Time::SetTimeScale(timeScale);
        const float startedAt = engine::Time::unscaledTime();
        std::size_t next = 0;
        while (next < tapTimes.size()) {
            if (engine::Time::unscaledTime() - startedAt >= tapTimes[next]) {
                button->ButtonClicked();
                ++next;
            }
            Step();
        }
        return triggered;
    }

    CheatHiddenButton* button = nullptr;
};

TEST_F(CheatHiddenButtonTest, ElevenTapsBetweenTwoDecayStepsCompleteTheSequenceOnce) {
    const struct {
        const char* name;
        std::vector<float> taps;
        float timeScale;
        int triggered;
        int counterAfter;
    } cases[] = {
        {"eleven quick taps", Taps(11, 0.1f, 0.1f), 1.0f, 1, 0},
        {"ten quick taps", Taps(10, 0.1f, 0.1f), 1.0f, 0, 10},
        {"a twelfth tap starts a new count", Taps(12, 0.1f, 0.1f), 1.0f, 1, 1},
        {"twenty-two quick taps", Taps(22, 0.05f, 0.05f), 1.0f, 2, 0},
        // The step at 1.8 s takes one of ten away, so two more are needed.
        {"ten, a decay step, one more", Then(Taps(10, 0.1f, 0.1f), {1.9f}), 1.0f, 0, 10},
        {"ten, a decay step, two more", Then(Taps(10, 0.1f, 0.1f), {1.9f, 2.0f}), 1.0f, 1, 0},
        // Each tap has decayed before the next comes.
        {"one tap every 2 s", Taps(30, 0.5f, 2.0f), 1.0f, 0, 1},
        // The decay runs on real time: a paused game forgets old taps as well.
        {"one tap every 2 s while paused", Taps(30, 0.5f, 2.0f), 0.0f, 0, 1},
        {"eleven quick taps while paused", Taps(11, 0.1f, 0.1f), 0.0f, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Play(c.taps, c.timeScale), c.triggered);
        EXPECT_EQ(button->counter, c.counterAfter);
        engine.Destroy(&button->object());
        Step();
    }
}

TEST_F(CheatHiddenButtonTest, TheCountNeverFallsBelowZero) {
    EXPECT_EQ(Play(Taps(1, 0.1f, 0.0f), 1.0f), 0);
    Step(static_cast<int>(10.0f / dt));  // five decay steps for one tap
    EXPECT_EQ(button->counter, 0);
    // Ten taps after a long idle time are still short of the eleven.
    for (int tap = 0; tap < 10; ++tap) {
        button->ButtonClicked();
    }
    EXPECT_EQ(button->counter, 10);
}

}  // namespace
