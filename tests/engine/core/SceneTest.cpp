/*
 * Exercises scene loading through registered builders, along with templates, frame hooks, clocks,
 * process-wide state and engine services. LoadScene just files a request and the builder runs in
 * the next Step, so the scene tests ask, step and then look at build counts, object lookups and
 * the log. Two tests make engines of their own, because they check what happens when an engine
 * starts or ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/util/Log.h"
#include "support/EngineFixture.h"

using engine::Component;
using engine::Object;
using engine::Ref;

namespace {

int processCounter = 0;
// Registered during static initialisation, so it is in place before a test makes an Engine.
engine::ProcessStateReset resetCounter([] { processCounter = 0; });

struct Configured : Component {
    int value = 0;
    // Starts at a value no builder sets: -1 afterwards means that Awake did not run, 0 that it ran
    // before the builder set `value`, and 7 that the order was right.
    int valueSeenInAwake = -1;
    void Awake() override { valueSeenInAwake = value; }
};

class SceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        engine.RegisterScene("First", [this](engine::Engine& e) {
            ++firstBuilds;
            Object& o = e.CreateObject("first-object");
            // The value is written after AddComponent has returned, so Awake has to wait until the
            // builder is done in order to see 7.
            o.AddComponent<Configured>()->value = 7;
        });
        engine.RegisterScene("Second", [this](engine::Engine& e) {
            ++secondBuilds;
            e.CreateObject("second-object");
        });
    }
    int firstBuilds = 0;
    int secondBuilds = 0;
};

TEST_F(SceneTest, LoadTakesEffectAtTheStartOfTheNextFrame) {
    engine.LoadScene("First");
    EXPECT_EQ(firstBuilds, 0);
    Step();
    EXPECT_EQ(firstBuilds, 1);
    EXPECT_EQ(engine.ActiveSceneName(), "First");
    engine.LoadScene("Second");
    // Until the next frame begins, the old scene stays whole and can be searched.
    EXPECT_NE(engine.FindObject("first-object"), nullptr);
    Step();
    EXPECT_EQ(engine.FindObject("first-object"), nullptr);
    EXPECT_NE(engine.FindObject("second-object"), nullptr);
    EXPECT_EQ(engine.ActiveSceneName(), "Second");
}

TEST_F(SceneTest, BuildersConfigureComponentsBeforeAwake) {
    engine.LoadScene("First");
    Step();
    auto* c = engine.FindObject("first-object")->GetComponent<Configured>();
    EXPECT_EQ(c->valueSeenInAwake, 7);
}

TEST_F(SceneTest, PersistentObjectsSurviveLoadsAndOthersGo) {
    Object& keep = engine.CreateObject("keep");
    Object& child = engine.CreateChild(keep, "kept-child");
    engine.DontDestroyOnLoad(child);  // moves the whole root
    // Held as a handle because the load ends the object, and a raw pointer could not be asked
    // afterwards.
    Ref<Object> dropped = engine.CreateObject("dropped").ref();
    engine.LoadScene("Second");
    Step();
    EXPECT_NE(engine.FindObject("keep"), nullptr);
    EXPECT_NE(engine.FindObject("kept-child"), nullptr);
    EXPECT_FALSE(dropped);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndTheCurrentOneStays) {
    engine.LoadScene("First");
    Step();
    engine::LogCapture log;
    engine.LoadScene("NoSuchScene");
    Step();
    EXPECT_TRUE(log.ContainsError("NoSuchScene"));
    EXPECT_EQ(engine.ActiveSceneName(), "First");
    // Still 1, so the failed request did not rebuild the current scene either.
    EXPECT_EQ(firstBuilds, 1);
}

// A builder that makes part of its scene and then finds a fault.
struct Woken : Component {
    // Static, so that it can be read when the component itself has been thrown away.
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

TEST_F(SceneTest, AFailedBuildLeavesTheLoadedSceneAndThrowsItsOwnObjectsAway) {
    engine.RegisterScene("Broken", [](engine::Engine& e) {
        // Made before the throw, so there is something to discard. Its Awake must not have run by
        // then, since waking waits for a build that succeeds.
        e.CreateObject("half-built").AddComponent<Woken>();
        throw std::runtime_error("scene.json: /objects/1: no object at \"Nowhere\"");
    });
    std::vector<std::string> failures;
    // The handler gets the exception's text as it was thrown, while the log puts it into a
    // sentence that names the scene.
    engine.SetSceneLoadFailureHandler([&](const std::string& scene, const std::string& fault) {
        failures.push_back(scene + " | " + fault);
    });
    engine.LoadScene("First");
    Step();
    // Proves that the same object stays; a lookup by name would also accept a rebuilt one.
    const Ref<Object> first = engine.FindObject("first-object")->ref();
    Woken::awakes = 0;
    engine::LogCapture log;

    engine.LoadScene("Broken");
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), "First");
    EXPECT_TRUE(first) << "the loaded scene stays";
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(engine.FindObject("half-built"), nullptr);
    EXPECT_EQ(Woken::awakes, 0) << "nothing of the failed scene woke";
    EXPECT_TRUE(
        log.ContainsError("scene \"Broken\" did not load: scene.json: /objects/1: no object"));
    EXPECT_EQ(failures, std::vector<std::string>{
                            "Broken | scene.json: /objects/1: no object at \"Nowhere\""});
    // One is first-object; the half-built object is no longer counted.
    EXPECT_EQ(engine.LiveObjectCount(), 1u);

    // A later good load still replaces it.
    engine.LoadScene("Second");
    Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(engine.ActiveSceneName(), "Second");
    // The successful load did not call the handler again.
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(SceneTest, AFailedTemplateBuildLeavesNoTemplateAndTellsWhy) {
    int builds = 0;
    // Captured by reference, so that one registered builder can fail at first and work later.
    bool fail = true;
    engine.RegisterTemplate("Prefabs/Flaky", [&](Object& root) {
        ++builds;
        engine.CreateChild(root, "part");
        if (fail) {
            throw std::runtime_error("Flaky.json: /objects/0: a fault");
        }
    });
    engine::LogCapture log;
    EXPECT_EQ(engine.LoadTemplate("Prefabs/Flaky"), nullptr);
    EXPECT_TRUE(log.ContainsError("template \"Prefabs/Flaky\" did not build: Flaky.json"));
    EXPECT_EQ(engine.TemplateFailure("Prefabs/Flaky"), "Flaky.json: /objects/0: a fault");
    // The failed build had already made a root with a child, and neither may stay behind as a
    // template.
    EXPECT_TRUE(engine.Roots(engine::ObjectHome::Template).empty());

    fail = false;
    // A failure is not remembered as the result: asking again runs the builder again.
    Object* built = engine.LoadTemplate("Prefabs/Flaky");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->childCount(), 1u);
    EXPECT_EQ(engine.TemplateFailure("Prefabs/Flaky"), "");
    EXPECT_EQ(engine.LoadTemplate("Prefabs/Flaky"), built);
    // One failed build and one good one; the third request got the stored template without a
    // build.
    EXPECT_EQ(builds, 2);
}

TEST_F(SceneTest, LastRequestInAFrameWins) {
    engine.LoadScene("First");
    engine.LoadScene("Second");
    Step();
    // The replaced request is dropped, not run and then overwritten, so its builder is not called
    // at all.
    EXPECT_EQ(firstBuilds, 0);
    EXPECT_EQ(secondBuilds, 1);
}

TEST_F(SceneTest, SceneLoadLogsTheSceneName) {
    engine::LogCapture log;
    engine.LoadScene("Second");
    Step();
    EXPECT_TRUE(log.Contains("scene loaded: Second"));
}

TEST(ProcessStateTest, EveryNewEngineStartsFromFreshProcessState) {
    {
        // The inner scope ends this engine before the next one is made, with the counter left at
        // 5.
        engine::Engine first;
        processCounter = 5;
    }
    engine::Engine second;
    EXPECT_EQ(processCounter, 0);
}

TEST_F(SceneTest, ClocksFollowTimeScale) {
    // Ten steps of 0.1 bring both clocks to 1.0. Ten more at scale 0 leave game time there while
    // unscaled time reaches 2.0, and one step at scale 2 then adds 0.2 to reach 1.2.
    Step(10, 0.1f);
    EXPECT_NEAR(engine::Time::time(), 1.0f, 1e-5f);
    EXPECT_NEAR(engine::Time::fixedTime(), 1.0f, 1e-5f);
    engine::Time::SetTimeScale(0.0f);
    Step(10, 0.1f);
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    EXPECT_NEAR(engine::Time::unscaledDeltaTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(engine::Time::time(), 1.0f, 1e-5f);
    EXPECT_NEAR(engine::Time::unscaledTime(), 2.0f, 1e-5f);
    engine::Time::SetTimeScale(2.0f);
    Step(1, 0.1f);
    EXPECT_NEAR(engine::Time::deltaTime(), 0.2f, 1e-6f);
    EXPECT_NEAR(engine::Time::fixedTime(), 1.2f, 1e-5f);
    Step(1, 5.0f);  // a stall moves game time by a third of a second at most (times scale)
    // The step of 5 seconds is cut to 1/3 before the scale of 2 applies, giving 2/3.
    EXPECT_NEAR(engine::Time::deltaTime(), 2.0f / 3.0f, 1e-5f);
    // 10 + 10 + 1 + 1 steps; frames count even while the time scale is 0.
    EXPECT_EQ(engine::Time::frameCount(), 22u);
}

}  // namespace

namespace {

TEST_F(SceneTest, FrameHooksRunInTheirSlotAndMayRemoveThemselves) {
    struct Updater : engine::Component {
        std::vector<std::string>* log = nullptr;
        void Update() override { log->push_back("update"); }
    };
    std::vector<std::string> log;
    engine.CreateObject("u").AddComponent<Updater>()->log = &log;
    // Declared ahead of the hook, because the callback needs its own id, which is known only once
    // AddFrameHook has returned.
    std::uint64_t renderHook = 0;
    engine.AddFrameHook(engine::FrameSlot::Input, [&] { log.push_back("input"); });
    renderHook = engine.AddFrameHook(engine::FrameSlot::Render, [&] {
        log.push_back("render");
        engine.RemoveFrameHook(renderHook);
        // Adds enough hooks to make a growing container move its elements while this callback is
        // still running. They are empty, so the log does not show them.
        for (int i = 0; i < 20; ++i) {
            engine.AddFrameHook(engine::FrameSlot::Input, [] {});
        }
    });
    Step(2);
    // The second frame has no "render", since the hook removed itself during the first.
    EXPECT_EQ(log, (std::vector<std::string>{"input", "update", "render", "input", "update"}));
}

}  // namespace

namespace {

struct CountingService : engine::EngineService {
    explicit CountingService(engine::Engine&) { ++made; }
    ~CountingService() override { ++destroyed; }
    // Static, because the counts are read after the service is gone and must not bring one into
    // being.
    static inline int made = 0;
    static inline int destroyed = 0;
};

// Looks at the service from inside teardown, when an engine that dropped its services before its
// objects would report false.
struct UsesServiceOnDestroy : engine::Component {
    bool* report = nullptr;
    void OnDestroy() override {
        *report = engine::Engine::Current().HasService<CountingService>() &&
                  CountingService::destroyed == 0;
    }
};

TEST(EngineServiceTest, MadeOnceOnFirstUseAndOutlivesTheObjects) {
    testsupport::TempDir dir;
    // Lives outside the engine's scope, because OnDestroy writes to it while the engine is being
    // torn down.
    bool serviceAliveInOnDestroy = false;
    CountingService::made = CountingService::destroyed = 0;
    {
        engine::Engine engine(engine::EngineConfig{dir.str(), 0});
        EXPECT_FALSE(engine.HasService<CountingService>());
        CountingService& a = engine.Service<CountingService>();
        EXPECT_EQ(&engine.Service<CountingService>(), &a);
        EXPECT_EQ(CountingService::made, 1);
        // The object gets no destroy request, so its OnDestroy comes from the engine's own end.
        engine.CreateObject("o").AddComponent<UsesServiceOnDestroy>()->report =
            &serviceAliveInOnDestroy;
    }
    EXPECT_TRUE(serviceAliveInOnDestroy);
    EXPECT_EQ(CountingService::destroyed, 1);
}

}  // namespace
