#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tasks/TaskScheduler.h"

namespace engine {

class Settings;

// A platform service that lives as long as its Engine (HTTP, audio, ...). Services are made on
// first use and destroyed after every object, in reverse order of creation, so that components
// and their tasks can still use them while they are torn down.
class EngineService {
public:
    virtual ~EngineService() = default;
};

struct EngineConfig {
    std::string dataDir;  // the persistent data folder; empty = the platform default
    std::uint32_t seed = 0;
};

// The declared places of the engine's services in the frame. Hooks run by slot, whatever the
// order their services were made in; hooks of one slot run in the order they were added.
// Present to AudioClock run after Start and before Update; Render to AfterRender run after
// LateUpdate and before the end-of-frame tasks.
enum class FrameSlot : std::uint8_t {
    Present,       // shows the frame drawn last time, which stays readable until here
    WindowEvents,  // the window's event pump
    Input,         // this frame's input state and the UI's pointer events
    Network,       // finished HTTP requests hand over their replies
    AudioClock,    // the audio clock advances
    Render,        // the frame is drawn
    AudioFollow,   // sounds follow the placements just drawn
    AfterRender,   // readers of the drawn frame, such as screenshots
};
inline constexpr std::size_t frameSlotCount = static_cast<std::size_t>(FrameSlot::AfterRender) + 1;

// One running game: its objects, scenes, templates, clocks, tasks and settings store. Game code
// reaches the running one through Engine::Current() and the static facades (Time, SceneManager).
// Creating an Engine resets all process-wide state, so tests and headless runs start fresh.
class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;
    using TemplateBuilder = std::function<void(Object& root)>;

    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Objects. New roots go to the active scene.
    Object& CreateObject(std::string name);
    Object& CreateChild(Object& parent, std::string name);
    // Deep copy of `source` and its children with every component; Refs into the copied
    // hierarchy are redirected to the copy. The copy keeps the source's local placement, under
    // `parent` when given.
    Object& Instantiate(const Object& source, Object* parent = nullptr);
    // Takes effect at the end of the frame, after `delaySeconds` of game time. Idempotent.
    void Destroy(Object* object, float delaySeconds = 0.0f);
    void Destroy(Component* component, float delaySeconds = 0.0f);
    void DontDestroyOnLoad(Object& object);
    // The first active object of that exact name, scene roots first, depth-first. Objects whose
    // destroy is pending are not found, nor is anything under them.
    Object* FindObject(std::string_view name) const;
    // The first component of type T in that order, skipping pending destroys likewise.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    std::vector<Object*> Roots(ObjectHome home) const;

    // Scenes.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    std::vector<std::string> SceneNames() const;
    // Replaces the loaded scene at the start of the next frame. Unknown names are logged. The
    // new scene is built beside the loaded one: when its builder throws, what it made is thrown
    // away, the loaded scene stays, and the failure is logged and handed to the failure handler.
    void LoadScene(std::string_view name);
    const std::string& ActiveSceneName() const { return activeScene; }
    using SceneLoadFailureHandler =
        std::function<void(const std::string& scene, const std::string& fault)>;
    void SetSceneLoadFailureHandler(SceneLoadFailureHandler handler);

    // Templates by resource path, built on first use into the template store. A builder that
    // throws leaves no template: LoadTemplate logs the fault and gives null, and
    // TemplateFailure tells the fault until a build of that path succeeds.
    void RegisterTemplate(std::string path, TemplateBuilder builder);
    bool HasTemplate(std::string_view path) const;
    Object* LoadTemplate(std::string_view path);
    std::string TemplateFailure(std::string_view path) const;
    // Every template whose path lies in `folder` ("Prefabs/People/Characters"), in path order.
    std::vector<Object*> LoadTemplateFolder(std::string_view folder);
    int TemplateBuildCount() const { return templateBuilds; }

    // The frame loop.
    void Frame(float deltaSeconds);
    // Wall-clock milliseconds the last whole Frame took, pacing between frames left out.
    float lastFrameWorkMilliseconds() const { return frameWorkMilliseconds; }
    // A hook added while its slot runs first runs the next time the slot comes round.
    std::uint64_t AddFrameHook(FrameSlot slot, std::function<void()> hook);
    // Safe from inside any hook, the removed one included.
    void RemoveFrameHook(std::uint64_t id);
    bool QuitRequested() const { return quitRequested; }
    void RequestQuit() { quitRequested = true; }
    bool InUpdatePass() const { return updating; }

    // Clocks (read through engine::Time).
    struct Clock {
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float timeScale = 1.0f;
        // A long stall (loading, a breakpoint) moves game time by at most this much.
        float maximumDeltaTime = 1.0f / 3.0f;
        int targetFrameRate = -1;
        std::uint64_t frameCount = 0;
    };
    Clock& clock() { return clockState; }
    const Clock& clock() const { return clockState; }

    detail::TaskScheduler& scheduler() { return tasks; }
    const std::string& dataPath() const { return dataDir; }
    // The persistent settings store, opened on first use in the data folder.
    Settings& settings();

    // The service of type S, made with S(Engine&) on first use.
    template <class S>
    S& Service();
    template <class S>
    bool HasService() const {
        return serviceIndex.find(std::type_index(typeid(S))) != serviceIndex.end();
    }

    std::size_t LiveObjectCount() const;

private:
    friend class Object;
    friend class Component;

    struct PendingDestroy {
        HandleId id;
        bool isObject;
        double dueTime;
    };
    struct FrameHook {
        std::uint64_t id;
        std::function<void()> call;
    };

    std::vector<std::unique_ptr<Object>>& RootList(ObjectHome home);
    // Depth-first from the scene roots, then the persistent ones, until `visit` says stop;
    // objects whose destroy is pending are skipped with everything under them.
    void VisitPresent(bool includeInactive, const std::function<bool(Object&)>& visit) const;
    std::unique_ptr<Object> NewObject(std::string name, HandleId id);
    void AddRoot(std::unique_ptr<Object> object, ObjectHome home);
    std::unique_ptr<Object> Detach(Object& object);

    void ActivateComponent(Component& component);
    void DeactivateComponent(Component& component);
    void QueueStart(Component& component);
    void RunPendingStarts();
    void RunUpdates(bool late);
    void RunHooks(FrameSlot first, FrameSlot last);
    void ApplySceneLoad();
    void ProcessDestroys();
    void DestroyNow(Object& object);
    void DestroyNow(Component& component);
    void TearDown(Component& component);
    void WakeDeferred();

    EngineConfig config;
    std::string dataDir;
    Clock clockState;
    detail::TaskScheduler tasks;
    std::unique_ptr<Settings> settingsStore;
    std::vector<std::unique_ptr<EngineService>> services;
    std::map<std::type_index, EngineService*> serviceIndex;

    std::vector<std::unique_ptr<Object>> sceneRoots;
    std::vector<std::unique_ptr<Object>> persistentRoots;
    std::vector<std::unique_ptr<Object>> templateRoots;

    std::map<std::string, SceneBuilder, std::less<>> sceneBuilders;
    std::string activeScene;
    std::string pendingScene;
    bool sceneLoadPending = false;
    SceneLoadFailureHandler sceneLoadFailed;

    std::map<std::string, TemplateBuilder, std::less<>> templateBuilders;
    std::map<std::string, Ref<Object>, std::less<>> builtTemplates;
    std::map<std::string, std::string, std::less<>> templateFailures;
    int templateBuilds = 0;

    std::vector<HandleId> pendingStarts;
    std::vector<HandleId> updateList;
    std::vector<HandleId> lateUpdateList;
    std::vector<PendingDestroy> pendingDestroys;
    std::vector<PendingDestroy> dueDestroys;
    // By slot; deques, as a hook may add hooks while it runs.
    std::array<std::deque<FrameHook>, frameSlotCount> hooks;
    std::uint64_t lastHookId = 0;

    int deferAwake = 0;  // > 0 while a scene is being built
    bool updating = false;
    bool quitRequested = false;
    float frameWorkMilliseconds = 0.0f;
    Engine* previous = nullptr;
};

template <class S>
S& Engine::Service() {
    static_assert(std::is_base_of_v<EngineService, S>, "services derive from EngineService");
    const std::type_index key(typeid(S));
    if (auto it = serviceIndex.find(key); it != serviceIndex.end()) {
        return *static_cast<S*>(it->second);
    }
    auto service = std::make_unique<S>(*this);
    S& ref = *service;
    serviceIndex.emplace(key, service.get());
    services.push_back(std::move(service));
    return ref;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    VisitPresent(includeInactive, [&](Object& o) {
        for (std::size_t i = 0; i < o.componentCount() && found == nullptr; ++i) {
            auto* typed = dynamic_cast<T*>(o.GetComponentAt(i));
            found = typed != nullptr && !typed->destroyRequested() ? typed : nullptr;
        }
        return found != nullptr;
    });
    return found;
}

// Scene changes for game code; they act on the running Engine.
class SceneManager {
public:
    static void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
    static const std::string& ActiveSceneName() { return Engine::Current().ActiveSceneName(); }
};

}  // namespace engine
