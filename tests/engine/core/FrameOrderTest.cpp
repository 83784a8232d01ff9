/*
 * Checks the order of everything that happens in a frame: hooks by slot, component callbacks,
 * waiting tasks and destruction. Every participant appends a line to a shared log, which is
 * compared with an expected list after the frames have run. The first test registers hooks in
 * several orders and plays two frames of a small scene. The second has a hook add or remove
 * another one during the frame, and checks both that frame and the next.
 */
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/tasks/Waits.h"
#include "support/TempDir.h"

using engine::Component;
using engine::FrameSlot;
using engine::Object;
using engine::Task;
using ::testing::ElementsAreArray;

namespace {

// Needs an entry for every slot in use, because the lookups go through at(), which throws for a
// missing key.
const std::map<FrameSlot, std::string> slotNames = {
    {FrameSlot::Present, "Present"},
    {FrameSlot::WindowEvents, "WindowEvents"},
    {FrameSlot::Input, "Input"},
    {FrameSlot::Network, "Network"},
    {FrameSlot::AudioClock, "AudioClock"},
    {FrameSlot::Render, "Render"},
    {FrameSlot::AudioFollow, "AudioFollow"},
    {FrameSlot::AfterRender, "AfterRender"},
};

// Walks the numeric values from `first` to `last`, both included. This works only while the slots
// are numbered without gaps in the order they run.
std::vector<FrameSlot> SlotsFrom(FrameSlot first, FrameSlot last) {
    std::vector<FrameSlot> slots;
    for (auto s = static_cast<int>(first); s <= static_cast<int>(last); ++s) {
        slots.push_back(static_cast<FrameSlot>(s));
    }
    return slots;
}

// Notes each step of the frame it takes part in; in its second frame it destroys `doomed`
// from LateUpdate, so the destruction lands at the very end.
struct FrameClock : Component {
    std::vector<std::string>* log = nullptr;
    Object* doomed = nullptr;
    int frame = 0;
    void Start() override {
        log->push_back("Start");
        // The task begins in Start, yet its first wait is expected to end only in the second
        // frame, between Update and LateUpdate.
        StartTask(Tick());
    }
    void Update() override {
        ++frame;
        log->push_back("Update");
    }
    void LateUpdate() override {
        log->push_back("LateUpdate");
        // Destroying in the middle of the frame shows that OnDestroy is held back until after the
        // last hooks and the end-of-frame task.
        if (frame == 2) {
            engine::Engine::Current().Destroy(doomed);
        }
    }
    Task<> Tick() {
        co_await engine::NextFrame();
        log->push_back("NextFrame task");
        co_await engine::EndOfFrame();
        log->push_back("EndOfFrame task");
    }
};

struct NotesDestroy : Component {
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override { log->push_back("OnDestroy"); }
};

TEST(FrameOrderTest, HooksRunByTheirSlotWhateverOrderTheyWereAddedIn) {
    const std::vector<FrameSlot> all = SlotsFrom(FrameSlot::Present, FrameSlot::AfterRender);
    struct Case {
        const char* what;
        std::vector<FrameSlot> creationOrder;
    };
    const Case cases[] = {
        {"in slot order", all},
        {"backwards", {all.rbegin(), all.rend()}},
        {"renderer first, window last, two readers",
         {FrameSlot::AfterRender, FrameSlot::Render, FrameSlot::Present, FrameSlot::AudioFollow,
          FrameSlot::Input, FrameSlot::AudioClock, FrameSlot::Network, FrameSlot::AfterRender,
          FrameSlot::WindowEvents}},
        {"two input hooks around the pump",
         {FrameSlot::Input, FrameSlot::WindowEvents, FrameSlot::Input}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        // The variable hides the namespace of the same name, but engine:: still works below,
        // because a name before :: is looked up only among namespaces and types.
        engine::Engine engine(engine::EngineConfig{dir.str(), 0});
        std::vector<std::string> log;
        // Each hook notes its slot and its rank among that slot's hooks, by creation.
        std::map<FrameSlot, int> made;
        for (FrameSlot slot : c.creationOrder) {
            // The rank is the count before the increment, so two AfterRender hooks are noted as
            // "AfterRender #0" and "AfterRender #1".
            const std::string note = slotNames.at(slot) + " #" + std::to_string(made[slot]++);
            // The note is captured by copy because it ends with this loop pass, while the log
            // outlives the frames.
            engine.AddFrameHook(slot, [&log, note] { log.push_back(note); });
        }
        engine.RegisterScene("Scene", [&](engine::Engine& e) {
            log.push_back("scene load");
            auto* clock = e.CreateObject("clock").AddComponent<FrameClock>();
            clock->log = &log;
            Object& doomed = e.CreateObject("doomed");
            doomed.AddComponent<NotesDestroy>()->log = &log;
            clock->doomed = &doomed;
        });
        engine.LoadScene("Scene");

        std::vector<std::string> expected;
        // Appends the notes of a range of slots, in rank order within each slot. A slot without
        // hooks has a count of 0 in `made` and adds nothing.
        auto hooksOf = [&](FrameSlot first, FrameSlot last) {
            for (FrameSlot slot : SlotsFrom(first, last)) {
                for (int rank = 0; rank < made[slot]; ++rank) {
                    expected.push_back(slotNames.at(slot) + " #" + std::to_string(rank));
                }
            }
        };
        expected.insert(expected.end(), {"scene load", "Start"});
        // The slots up to AudioClock run before Update, and those from Render on run after
        // LateUpdate.
        hooksOf(FrameSlot::Present, FrameSlot::AudioClock);
        expected.insert(expected.end(), {"Update", "LateUpdate"});
        hooksOf(FrameSlot::Render, FrameSlot::AfterRender);
        hooksOf(FrameSlot::Present, FrameSlot::AudioClock);
        expected.insert(expected.end(), {"Update", "NextFrame task", "LateUpdate"});
        hooksOf(FrameSlot::Render, FrameSlot::AfterRender);
        expected.insert(expected.end(), {"EndOfFrame task", "OnDestroy"});

        // Two frames are needed: the task's waits and the destruction are both due in the second.
        engine.Frame(1.0f / 60.0f);
        engine.Frame(1.0f / 60.0f);
        EXPECT_THAT(log, ElementsAreArray(expected));
    }
}

TEST(FrameOrderTest, HooksAddedOrRemovedWhileTheFrameRuns) {
    struct Case {
        const char* what;
        FrameSlot runningSlot;
        FrameSlot otherSlot;
        bool remove;  // the running hook removes the other one instead of adding it
        std::vector<std::string> firstFrame;
        std::vector<std::string> secondFrame;
    };
    // The adding hook runs every frame and adds one more each time. For a later slot that gives
    // one "other" in frame one and two in frame two. For an earlier slot or its own, the hook
    // added in frame two is not seen yet, so only the one from frame one shows up.
    const Case cases[] = {
        {"added to a later slot: runs in this frame",
         FrameSlot::Input,
         FrameSlot::Render,
         false,
         {"running", "other"},
         {"running", "other", "other"}},
        {"added to an earlier slot: from the next frame",
         FrameSlot::Render,
         FrameSlot::Input,
         false,
         {"running"},
         {"other", "running"}},
        {"added to its own slot: from the next frame",
         FrameSlot::Network,
         FrameSlot::Network,
         false,
         {"running"},
         {"running", "other"}},
        {"removed before its turn in the same slot",
         FrameSlot::Render,
         FrameSlot::Render,
         true,
         {"running"},
         {"running"}},
        {"removed before its turn in a later slot",
         FrameSlot::Present,
         FrameSlot::AfterRender,
         true,
         {"running"},
         {"running"}},
        {"removed after its turn: ran this frame",
         FrameSlot::AfterRender,
         FrameSlot::Input,
         true,
         {"other", "running"},
         {"running"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        engine::Engine engine(engine::EngineConfig{dir.str(), 0});
        std::vector<std::string> log;
        std::uint64_t other = 0;
        engine.AddFrameHook(c.runningSlot, [&] {
            log.push_back("running");
            if (c.remove) {
                // Runs again in the second frame with an id that is already gone, which must not
                // disturb the remaining hook.
                engine.RemoveFrameHook(other);
            } else {
                engine.AddFrameHook(c.otherSlot, [&] { log.push_back("other"); });
            }
        });
        if (c.remove) {
            // Registered after the running hook, so when both share a slot the running one goes
            // first and can remove this one before its turn. The id reaches that hook through its
            // capture by reference.
            other = engine.AddFrameHook(c.otherSlot, [&] { log.push_back("other"); });
        }
        engine.Frame(1.0f / 60.0f);
        EXPECT_THAT(log, ElementsAreArray(c.firstFrame));
        // Leaves only the second frame's notes for the next comparison.
        log.clear();
        engine.Frame(1.0f / 60.0f);
        EXPECT_THAT(log, ElementsAreArray(c.secondFrame));
    }
}

}  // namespace
