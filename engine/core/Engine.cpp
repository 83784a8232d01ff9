/*
 * Owns the object trees, runs the component lifecycle and drives each frame in a fixed order.
 * Roots sit in three lists (scene, persistent, template) and own what is below them, while later
 * work is queued as handles that are resolved when their turn comes, so what has gone by then is
 * skipped. Starts feed the update lists, Destroy marks and queues, and ProcessDestroys frees at
 * the end of the frame. Scene loads wait for the start of a frame. Callbacks may rearrange the
 * hierarchy, so walks that call them go over Refs taken beforehand.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/core/ProcessState.h"
#include "engine/core/detail/CloneRemap.h"
#include "engine/storage/Settings.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

namespace engine {
namespace {

// The constructor and Frame set this; the destructor and the end of Frame put the earlier engine
// back. Nested engines must therefore be destroyed in reverse order of creation.
Engine* currentEngine = nullptr;

// A variable that is set but empty counts as unset. With only HOME=/home/u this gives
// /home/u/.local/share/menu-trainer; with neither variable, a folder under the temporary
// directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return (std::filesystem::path(xdg) / "menu-trainer").string();
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return (std::filesystem::path(home) / ".local" / "share" / "menu-trainer").string();
    }
    return (std::filesystem::temp_directory_path() / "menu-trainer").string();
}

// Refs to what a walk is about to visit: callbacks may rearrange the hierarchy under us.
std::vector<Ref<Object>> ChildRefs(const Object& object) {
    std::vector<Ref<Object>> refs;
    refs.reserve(object.childCount());
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        refs.emplace_back(object.GetChild(i));
    }
    return refs;
}

std::vector<Ref<Component>> ComponentRefs(const Object& object) {
    std::vector<Ref<Component>> refs;
    refs.reserve(object.componentCount());
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        refs.emplace_back(object.GetComponentAt(i));
    }
    return refs;
}

// Parents come before their children. The pointers are raw, so a caller that runs callbacks has to
// turn them into Refs first, as DestroyNow does.
void CollectSubtree(const Object& object, std::vector<const Object*>& out) {
    out.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        CollectSubtree(*object.GetChild(i), out);
    }
}

// As CollectSubtree, with the position in `out` of each object's parent beside it.
void CollectSubtreeWithParents(const Object& object, std::size_t parentIndex,
                               std::vector<const Object*>& out, std::vector<std::size_t>& parents) {
    // Taken before the push, so it is this object's own position, which its children record as
    // their parent's. A root A with children B and D, and C under B, gives A, B, C, D with parents
    // 0, 0, 1, 0.
    const std::size_t index = out.size();
    out.push_back(&object);
    parents.push_back(parentIndex);
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        CollectSubtreeWithParents(*object.GetChild(i), index, out, parents);
    }
}

// An object counts as inside itself.
bool IsInside(const Object& object, const Object& ancestor) {
    for (const Object* o = &object; o != nullptr; o = o->parent()) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

// `cfg` has been moved from by the time dataDir is set, so dataDir reads `config`; that needs
// `config` to be declared before it in the class.
Engine::Engine(EngineConfig cfg)
    : config(std::move(cfg)), dataDir(config.dataDir.empty() ? DefaultDataDir() : config.dataDir) {
    previous = currentEngine;
    currentEngine = this;
    ProcessState::ResetAll();
    Random::InitState(config.seed);
}

Engine::~Engine() {
    // Objects go first so that their tasks leave the scheduler while it still exists.
    for (auto* roots : {&sceneRoots, &persistentRoots}) {
        // DestroyNow takes the root off its list. Looping until the list is empty, rather than
        // over a fixed range, also covers roots that an OnDestroy adds to it.
        while (!roots->empty()) {
            DestroyNow(*roots->back());
        }
    }
    while (!templateRoots.empty()) {
        DestroyNow(*templateRoots.back());
    }
    // Popped singly so that the last entry goes first; clearing the whole container would not
    // promise that order.
    while (!services.empty()) {
        services.pop_back();
    }
    serviceIndex.clear();
    currentEngine = previous;
}

// There is no return value for "none", so code that may run without an engine has to ask
// HasCurrent first.
Engine& Engine::Current() {
    if (currentEngine == nullptr) {
        Log::Error("no Engine is running; create one before using scene objects");
        std::abort();
    }
    return *currentEngine;
}

bool Engine::HasCurrent() {
    return currentEngine != nullptr;
}

// The store is made at the first call, so an engine that is never asked for settings does not
// construct it.
Settings& Engine::settings() {
    if (!settingsStore) {
        settingsStore = std::make_unique<Settings>(
            (std::filesystem::path(dataDir) / "settings.sqlite").string());
    }
    return *settingsStore;
}

// ---- objects ----------------------------------------------------------------------------

std::vector<std::unique_ptr<Object>>& Engine::RootList(ObjectHome home) {
    switch (home) {
        case ObjectHome::Persistent:
            return persistentRoots;
        case ObjectHome::Template:
            return templateRoots;
        case ObjectHome::Scene:
            break;
    }
    return sceneRoots;
}

std::vector<Object*> Engine::Roots(ObjectHome home) const {
    // The cast only lets a const method reuse RootList's switch; the list is read, not changed.
    auto& list = const_cast<Engine*>(this)->RootList(home);
    std::vector<Object*> roots;
    roots.reserve(list.size());
    for (const auto& r : list) {
        roots.push_back(r.get());
    }
    return roots;
}

// An empty id gets a fresh handle. Instantiate passes one it reserved earlier, so that Refs
// already redirected to that handle find this object.
std::unique_ptr<Object> Engine::NewObject(std::string name, HandleId id) {
    std::unique_ptr<Object> object(new Object(*this, std::move(name)));
    detail::HandleTable::Install(id.IsEmpty() ? detail::HandleTable::Reserve() : id, object.get());
    return object;
}

void Engine::AddRoot(std::unique_ptr<Object> object, ObjectHome home) {
    object->parentObject = nullptr;
    object->home = home;
    RootList(home).push_back(std::move(object));
}

// The object must be in its sibling list, as the entry found is used directly. Ownership passes to
// the caller, who either places the object again or lets it die; its children stay attached to it.
std::unique_ptr<Object> Engine::Detach(Object& object) {
    auto& siblings = object.SiblingList();
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::unique_ptr<Object>& o) { return o.get() == &object; });
    std::unique_ptr<Object> owned = std::move(*it);
    siblings.erase(it);
    object.parentObject = nullptr;
    return owned;
}

Object& Engine::CreateObject(std::string name) {
    auto object = NewObject(std::move(name), {});
    Object& ref = *object;
    AddRoot(std::move(object), ObjectHome::Scene);
    // Comes after the object has its place, since whether it is active also depends on what is
    // above it.
    ref.RefreshActiveInHierarchy();
    return ref;
}

Object& Engine::CreateChild(Object& parent, std::string name) {
    auto object = NewObject(std::move(name), {});
    Object& ref = *object;
    object->parentObject = &parent;
    parent.children.push_back(std::move(object));
    ref.RefreshActiveInHierarchy();
    return ref;
}

// Three passes: reserve a handle for each object and component, build the bare objects into a
// tree, then clone the components onto them. The copy is attached to its parent or the scene after
// that, and the refresh at the end is the first point at which it can wake, with all its parts in
// place.
Object& Engine::Instantiate(const Object& source, Object* parent) {
    // Depth-first, so every object comes after its parent; the parent's position is kept beside
    // it, as a search for it would make large hierarchies quadratic.
    std::vector<const Object*> sources;
    std::vector<std::size_t> parentIndices;
    // The 0 passed for the root is only a filler: the root is handled apart below and its parent
    // index is not read.
    CollectSubtreeWithParents(source, 0, sources, parentIndices);

    // Reserve every handle first, so that a Ref copied early can already point at a copy that
    // is made later.
    detail::CloneRemap remap;
    std::vector<HandleId> objectIds(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        objectIds[i] = detail::HandleTable::Reserve();
        remap.Add(sources[i]->HandleOf(), objectIds[i]);
        for (std::size_t c = 0; c < sources[i]->componentCount(); ++c) {
            remap.Add(sources[i]->GetComponentAt(c)->HandleOf(), detail::HandleTable::Reserve());
        }
    }

    std::vector<Object*> copies(sources.size());
    std::unique_ptr<Object> rootCopy;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Object& src = *sources[i];
        auto copy = NewObject(src.name, objectIds[i]);
        copy->layerNumber = src.layerNumber;
        copy->isActiveSelf = src.isActiveSelf;
        copy->transform.SetLocalPosition(src.transform.localPosition());
        copy->transform.SetLocalRotation(src.transform.localRotation());
        copy->transform.SetLocalScale(src.transform.localScale());
        // The raw pointer is noted before the unique_ptr moves into the tree; the move does not
        // change the object's address, so children and components can find it here later.
        copies[i] = copy.get();
        if (i == 0) {
            rootCopy = std::move(copy);
        } else {
            const std::size_t parentIndex = parentIndices[i];
            copy->parentObject = copies[parentIndex];
            copies[parentIndex]->children.push_back(std::move(copy));
        }
    }

    {
        // Refs are redirected as they are copied, so all cloning has to happen while this scope is
        // alive.
        detail::CloneRemapScope scope(remap);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            for (std::size_t c = 0; c < sources[i]->componentCount(); ++c) {
                const Component& srcComponent = *sources[i]->GetComponentAt(c);
                // cloneFn copies the component as its real type, which is not known here. The
                // clone comes back without an owner or an installed handle, and both are set
                // below.
                std::unique_ptr<Component> clone = srcComponent.cloneFn(srcComponent);
                detail::HandleTable::Install(remap.Map(srcComponent.HandleOf()), clone.get());
                clone->owner = copies[i];
                copies[i]->components.push_back(std::move(clone));
                // The component list has changed, so lookups the object remembers from before no
                // longer hold.
                copies[i]->ForgetLookups();
            }
        }
    }

    Object& result = *rootCopy;
    if (parent != nullptr) {
        rootCopy->parentObject = parent;
        parent->children.push_back(std::move(rootCopy));
    } else {
        AddRoot(std::move(rootCopy), ObjectHome::Scene);
    }
    result.RefreshActiveInHierarchy();
    return result;
}

void Engine::Destroy(Object* object, float delaySeconds) {
    if (object == nullptr) {
        return;
    }
    // A delayed one stays present until its time comes, and then goes in that frame's step.
    if (delaySeconds <= 0.0f) {
        object->MarkDestroyed();
        // Its tasks and those below stop at the request, as a deactivation stops them.
        std::vector<const Object*> subtree;
        CollectSubtree(*object, subtree);
        for (const Object* o : subtree) {
            for (std::size_t i = 0; i < o->componentCount(); ++i) {
                o->GetComponentAt(i)->StopAllTasks();
            }
        }
    }
    // Due times are in scaled game time: a 2 second delay asked for at time 5 falls due at 7, and
    // does not come nearer while timeScale is 0. Without a delay the entry is due already, so the
    // next ProcessDestroys takes it. Asking twice queues two entries, and the later one finds its
    // handle gone.
    pendingDestroys.push_back({object->HandleOf(), true, clockState.time + delaySeconds});
}

void Engine::Destroy(Component* component, float delaySeconds) {
    if (component == nullptr) {
        return;
    }
    if (delaySeconds <= 0.0f) {
        component->MarkDestroyed();
        component->StopAllTasks();
    }
    pendingDestroys.push_back({component->HandleOf(), false, clockState.time + delaySeconds});
}

// Acts on the whole tree the object belongs to, since only roots sit in the lists. A tree that is
// already persistent, or is a template, stays where it is.
void Engine::DontDestroyOnLoad(Object& object) {
    Object& root = object.Root();
    if (root.home != ObjectHome::Scene) {
        return;
    }
    auto owned = Detach(root);
    AddRoot(std::move(owned), ObjectHome::Persistent);
}

// Gives the first match in VisitPresent's order. `found` is set anew at each object, so it ends up
// null when no name matches.
Object* Engine::FindObject(std::string_view name) const {
    Object* found = nullptr;
    VisitPresent(false, [&](Object& o) {
        found = o.name == name ? &o : nullptr;
        return found != nullptr;
    });
    return found;
}

// Depth-first, scene roots before persistent ones, templates not at all; `visit` returns true to
// stop the walk. Passing over an object passes over everything below it. The lists are walked
// directly, so `visit` must not change the hierarchy.
void Engine::VisitPresent(bool includeInactive, const std::function<bool(Object&)>& visit) const {
    std::function<bool(Object&)> walk = [&](Object& o) {
        // Walked from the roots down, so the object's own flag stands for its parents' too.
        if ((!includeInactive && !o.activeInHierarchy()) || o.destroyMarked()) {
            return false;
        }
        if (visit(o)) {
            return true;
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            if (walk(*o.GetChild(i))) {
                return true;
            }
        }
        return false;
    };
    for (const auto* roots : {&sceneRoots, &persistentRoots}) {
        for (const auto& root : *roots) {
            if (walk(*root)) {
                return;
            }
        }
    }
}

// Inactive and destroy-pending objects count too, until they are actually freed; templates do not.
std::size_t Engine::LiveObjectCount() const {
    std::size_t count = 0;
    std::function<void(const Object&)> visit = [&](const Object& o) {
        ++count;
        for (std::size_t i = 0; i < o.childCount(); ++i) {
            visit(*o.GetChild(i));
        }
    };
    for (const auto* roots : {&sceneRoots, &persistentRoots}) {
        for (const auto& root : *roots) {
            visit(*root);
        }
    }
    return count;
}

// ---- lifecycle ---------------------------------------------------------------------------

void Engine::ActivateComponent(Component& component) {
    if (deferAwake > 0) {
        return;  // the scene build wakes everything once it returns
    }
    Ref<Component> ref(&component);
    if (!component.awoken) {
        // Set before the call so that Awake cannot run twice. If Awake disables and re-enables its
        // own component, the nested call here skips Awake and runs OnEnable; the outer call then
        // sees enabledCalled set and does not repeat it.
        component.awoken = true;
        component.Awake();
    }
    // Awake may have disabled it, deactivated the object or destroyed it.
    if (detail::ResolveUntilDestroyed(ref) != nullptr && component.isEnabled &&
        !component.enabledCalled && component.owner->activeInHierarchy()) {
        component.enabledCalled = true;
        component.OnEnable();
        // OnEnable may have switched the component off again. It is queued all the same, because
        // RunPendingStarts checks that it is still active and enabled.
        if (detail::ResolveUntilDestroyed(ref) != nullptr) {
            QueueStart(component);
        }
    }
}

void Engine::DeactivateComponent(Component& component) {
    // OnDisable runs only to match an earlier OnEnable. Clearing the flag before the call keeps a
    // nested deactivation from running it again.
    if (component.enabledCalled) {
        component.enabledCalled = false;
        component.OnDisable();
    }
}

void Engine::QueueStart(Component& component) {
    // However often a component is switched off and on before its Start, it has one entry in the
    // queue.
    if (!component.started && !component.startQueued) {
        component.startQueued = true;
        pendingStarts.push_back(component.HandleOf());
    }
}

void Engine::RunPendingStarts() {
    // Components made by a Start start in this same pass. One whose destroy is pending waits:
    // it may still be moved out from under a doomed parent.
    std::size_t waiting = 0;
    // Walked by index with the size read each time, because a Start may append and move the
    // storage. `waiting` never passes `i`, so keeping an entry cannot overwrite an unread one.
    // With A destroy-pending, then B and C, A moves to slot 0, B and C start, and the list shrinks
    // to 1.
    for (std::size_t i = 0; i < pendingStarts.size(); ++i) {
        auto* c = static_cast<Component*>(detail::HandleTable::Resolve(pendingStarts[i]));
        if (c == nullptr) {
            continue;
        }
        if (c->destroyRequested()) {
            pendingStarts[waiting++] = pendingStarts[i];
            continue;
        }
        // Cleared before the checks, so a component dropped here because it is inactive can be
        // queued again.
        c->startQueued = false;
        if (c->started || !c->isActiveAndEnabled()) {
            continue;  // queued again when next enabled
        }
        c->started = true;
        // The wants flags begin true for new components, so one that does not override Update is
        // listed too and drops off after its first call. Both lists are filled before Start runs,
        // and `c` is not touched after it.
        if (c->wantsUpdate) {
            updateList.push_back(c->HandleOf());
        }
        if (c->wantsLateUpdate) {
            lateUpdateList.push_back(c->HandleOf());
        }
        c->Start();
    }
    pendingStarts.resize(waiting);
}

void Engine::RunUpdates(bool late) {
    // Starts happen only in their own step, so the list cannot grow during this walk; entries
    // that are gone or no longer want the call are squeezed out as we go.
    auto& list = late ? lateUpdateList : updateList;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* c = static_cast<Component*>(detail::HandleTable::Resolve(list[i]));
        if (c == nullptr) {
            continue;
        }
        // A disabled or inactive component is passed over but keeps its entry. It has to: an entry
        // is added only when a component starts, which happens once, so enabling it later would
        // not bring it back.
        if (c->isEnabled && c->owner->activeInHierarchy() && !c->destroyRequested()) {
            if (late) {
                c->LateUpdate();
            } else {
                c->Update();
            }
        }
        // Read after the call, because the base Update and LateUpdate clear their flag while
        // running. Kept entries move forward in order, so components go on being called in the
        // order they started.
        if (late ? c->wantsLateUpdate : c->wantsUpdate) {
            list[kept++] = list[i];
        }
    }
    list.resize(kept);
}

void Engine::RunHooks(FrameSlot first, FrameSlot last) {
    for (auto slot = static_cast<std::size_t>(first); slot <= static_cast<std::size_t>(last);
         ++slot) {
        // Adding at the end of a deque leaves references to its elements valid, so a hook may add
        // another to its own slot while it runs.
        std::deque<FrameHook>& inSlot = hooks[slot];
        // Counted beforehand, so a hook added to this slot during the loop first runs the next
        // time the slot does.
        const std::size_t count = inSlot.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (inSlot[i].id != 0) {
                inSlot[i].call();
            }
        }
        std::erase_if(inSlot, [](const FrameHook& h) { return h.id == 0; });
    }
}

std::uint64_t Engine::AddFrameHook(FrameSlot slot, std::function<void()> hook) {
    hooks[static_cast<std::size_t>(slot)].push_back({++lastHookId, std::move(hook)});
    return lastHookId;
}

void Engine::RemoveFrameHook(std::uint64_t id) {
    // Only unmarked here: the hook may be the one running.
    for (auto& inSlot : hooks) {
        for (FrameHook& h : inSlot) {
            if (h.id == id) {
                // RunHooks skips an entry with id 0 and erases it after its loop, so the function
                // object outlives its own call. An unknown id changes nothing.
                h.id = 0;
            }
        }
    }
}

// ---- scenes and templates ----------------------------------------------------------------

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    sceneBuilders[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
    return sceneBuilders.find(name) != sceneBuilders.end();
}

std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : sceneBuilders) {
        names.push_back(name);
    }
    return names;
}

void Engine::LoadScene(std::string_view name) {
    // Checked here so that ApplySceneLoad can use the builder it looks up without a test of its
    // own.
    if (!HasScene(name)) {
        Log::Error("cannot load scene \"" + std::string(name) +
                   "\": it is not in the scene list; add its document to assets/scenes");
        return;
    }
    // A second call before the load is applied replaces the name, so only the last scene asked for
    // is built.
    pendingScene = std::string(name);
    sceneLoadPending = true;
}

void Engine::SetSceneLoadFailureHandler(SceneLoadFailureHandler handler) {
    sceneLoadFailed = std::move(handler);
}

void Engine::ApplySceneLoad() {
    if (!sceneLoadPending) {
        return;
    }
    // Cleared, and the name copied, before any builder or callback runs: a LoadScene made by one
    // of them then stays pending for the next frame.
    sceneLoadPending = false;
    const std::string name = pendingScene;
    // The new scene is built into a list of its own, so a failed build leaves the loaded one.
    std::vector<std::unique_ptr<Object>> loaded = std::exchange(sceneRoots, {});
    std::string fault;
    // Raised for the builder only, so that what it makes stays asleep until the old scene has gone
    // and WakeDeferred runs.
    ++deferAwake;
    try {
        sceneBuilders.find(name)->second(*this);
    } catch (const std::exception& e) {
        fault = e.what();
    }
    --deferAwake;
    std::vector<std::unique_ptr<Object>> built = std::exchange(sceneRoots, std::move(loaded));
    if (!fault.empty()) {
        // Nothing of the half-built scene has woken; it goes without a call.
        std::swap(sceneRoots, built);
        while (!sceneRoots.empty()) {
            DestroyNow(*sceneRoots.back());
        }
        sceneRoots = std::move(built);
        Log::Error("scene \"" + name + "\" did not load: " + fault + "; the previous scene stays");
        if (sceneLoadFailed) {
            sceneLoadFailed(name, fault);
        }
        return;
    }
    // The old scene's OnDisable and OnDestroy run before anything in the new one wakes, and while
    // the new roots are still out of sceneRoots, so FindObject cannot return them. Scene objects
    // those callbacks create go in the same loop.
    while (!sceneRoots.empty()) {
        DestroyNow(*sceneRoots.back());
    }
    sceneRoots = std::move(built);
    // Set before the wake, so Awake and OnEnable already see the new scene as the active one.
    activeScene = name;
    WakeDeferred();
    Log::Info("scene loaded: " + name);
}

// Goes over persistent objects too, since the builder may have added to them while waking was held
// back. Components that are already awake and enabled are not called again, because
// ActivateComponent checks their flags.
void Engine::WakeDeferred() {
    std::function<void(const Ref<Object>&)> wake = [&](const Ref<Object>& ref) {
        Object* o = detail::ResolveUntilDestroyed(ref);
        if (o == nullptr || !o->activeInHierarchy()) {
            return;
        }
        for (const auto& c : ComponentRefs(*o)) {
            Component* live = detail::ResolveUntilDestroyed(c);
            // Both are checked each time, as waking one component may destroy the next one or the
            // object itself.
            if (live != nullptr && detail::ResolveUntilDestroyed(ref) != nullptr) {
                ActivateComponent(*live);
            }
        }
        for (const auto& child : ChildRefs(*o)) {
            wake(child);
        }
    };
    for (auto* roots : {&sceneRoots, &persistentRoots}) {
        std::vector<Ref<Object>> refs;
        for (const auto& r : *roots) {
            refs.emplace_back(r.get());
        }
        for (const auto& r : refs) {
            wake(r);
        }
    }
}

void Engine::RegisterTemplate(std::string path, TemplateBuilder builder) {
    templateBuilders[std::move(path)] = std::move(builder);
}

bool Engine::HasTemplate(std::string_view path) const {
    return templateBuilders.find(path) != templateBuilders.end();
}

Object* Engine::LoadTemplate(std::string_view path) {
    // The cache holds a Ref, which reads empty once the template object has been destroyed; the
    // template is then built again.
    if (auto built = builtTemplates.find(path); built != builtTemplates.end() && built->second) {
        return built->second.Get();
    }
    auto builder = templateBuilders.find(path);
    if (builder == templateBuilders.end()) {
        Log::Error("no template at resource path \"" + std::string(path) +
                   "\"; add its document as assets/templates/" + std::string(path) + ".json");
        return nullptr;
    }
    // The root is named after the last part of the path: "ui/Button" gives "Button", and a path
    // without a slash is used whole.
    const auto slash = path.find_last_of('/');
    auto root =
        NewObject(std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)), {});
    Object& ref = *root;
    AddRoot(std::move(root), ObjectHome::Template);
    ++templateBuilds;
    try {
        builder->second(ref);
    } catch (const std::exception& e) {
        Log::Error("template \"" + std::string(path) + "\" did not build: " + e.what());
        templateFailures[std::string(path)] = e.what();
        // Takes the half-built root out of templateRoots and frees it, so `ref` must not be used
        // afterwards. A failure is not cached as built, so the next call tries the builder again.
        DestroyNow(ref);
        return nullptr;
    }
    if (auto failure = templateFailures.find(path); failure != templateFailures.end()) {
        // A successful build clears the earlier reason, so TemplateFailure speaks of the latest
        // attempt.
        templateFailures.erase(failure);
    }
    builtTemplates[std::string(path)] = Ref<Object>(&ref);
    return &ref;
}

std::string Engine::TemplateFailure(std::string_view path) const {
    const auto failure = templateFailures.find(path);
    return failure == templateFailures.end() ? std::string() : failure->second;
}

// Finds direct entries only: for "ui", the path "ui/Button" matches, but "ui/menus/Main" has
// another slash after the prefix and does not. An empty folder means the paths without any slash.
// Templates that fail to build are left out.
std::vector<Object*> Engine::LoadTemplateFolder(std::string_view folder) {
    std::string prefix(folder);
    if (!prefix.empty() && prefix.back() != '/') {
        prefix += '/';
    }
    // Paths are copied first, so the walk over templateBuilders has ended before any builder runs.
    std::vector<std::string> paths;
    for (const auto& [path, builder] : templateBuilders) {
        if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos) {
            paths.push_back(path);
        }
    }
    std::vector<Object*> found;
    for (const auto& path : paths) {
        if (Object* t = LoadTemplate(path)) {
            found.push_back(t);
        }
    }
    return found;
}

// ---- destruction -------------------------------------------------------------------------

void Engine::TearDown(Component& component) {
    Ref<Component> ref(&component);
    DeactivateComponent(component);
    component.StopAllTasks();
    // OnDisable may already have led to the component's end, hence the Ref. Clearing `awoken`
    // before the call keeps OnDestroy to one run, and a component that never woke gets none.
    if (detail::ResolveUntilDestroyed(ref) != nullptr && component.awoken) {
        component.awoken = false;
        component.OnDestroy();
    }
}

void Engine::DestroyNow(Object& object) {
    // The order is written down in Component.h. Callbacks may rearrange the hierarchy, so each
    // pass walks Refs and checks that an object is still inside before calling it.
    Ref<Object> ref(&object);
    object.MarkDestroyed();
    // Set before the refresh, which then takes the subtree inactive and keeps callbacks from
    // activating it again.
    object.dying = true;
    object.RefreshActiveInHierarchy();  // OnDisable for the subtree, parent first

    // OnDestroy, parent first; again for whatever a callback put inside meanwhile.
    for (int round = 0; detail::ResolveUntilDestroyed(ref) != nullptr; ++round) {
        // Collected afresh each round, with destroyCalled leaving out what is done. If an
        // OnDestroy creates one child, round 0 handles the object, round 1 the child, and round 2
        // finds nothing and ends the loop.
        std::vector<const Object*> subtree;
        CollectSubtree(object, subtree);
        std::vector<Ref<Object>> awaiting;
        for (const Object* o : subtree) {
            if (!o->destroyCalled) {
                awaiting.emplace_back(const_cast<Object*>(o));
            }
        }
        if (awaiting.empty()) {
            break;
        }
        if (round == 64) {
            Log::Error("destroying \"" + object.name +
                       "\": OnDestroy keeps putting objects inside it; the last ones go "
                       "without their OnDestroy");
            break;
        }
        for (const auto& waiting : awaiting) {
            Object* o = detail::ResolveUntilDestroyed(waiting);
            if (o == nullptr || o->destroyCalled || !IsInside(*o, object)) {
                continue;  // already done, or moved out before its turn: it lives on
            }
            // Both flags are set before the component callbacks, so a nested destroy reached from
            // one of them does not give this object a second turn.
            o->dying = true;
            o->destroyCalled = true;
            for (const auto& c : ComponentRefs(*o)) {
                Component* component = detail::ResolveUntilDestroyed(c);
                if (component != nullptr && component->owner == o) {
                    TearDown(*component);
                }
            }
        }
    }
    // A callback may have destroyed this same object through a nested call, in which case `object`
    // is gone and must not be touched.
    if (detail::ResolveUntilDestroyed(ref) == nullptr) {
        return;
    }
    std::vector<const Object*> doomed;
    CollectSubtree(object, doomed);
    // Every handle in the subtree is released before any memory is freed, so a destructor that
    // follows a Ref to something else in it finds nothing rather than a half-destroyed object.
    for (const Object* o : doomed) {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            detail::HandleTable::Release(o->GetComponentAt(i)->HandleOf());
        }
        detail::HandleTable::Release(o->HandleOf());
    }
    auto owned = Detach(object);
    owned.reset();
}

void Engine::DestroyNow(Component& component) {
    Ref<Component> ref(&component);
    component.MarkDestroyed();
    TearDown(component);
    if (detail::ResolveUntilDestroyed(ref) == nullptr) {
        return;
    }
    // Read while the component still exists; the owner outlives it and is needed for the erase
    // below.
    Object& owner = *component.owner;
    detail::HandleTable::Release(component.HandleOf());
    auto it =
        std::find_if(owner.components.begin(), owner.components.end(),
                     [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    if (it != owner.components.end()) {
        // Moved out of the list first, so the destructor runs at the end of this block, when the
        // owner's list and lookups no longer hold the component.
        std::unique_ptr<Component> owned = std::move(*it);
        owner.components.erase(it);
        owner.ForgetLookups();
    }
}

void Engine::ProcessDestroys() {
    // OnDestroy may destroy more; those take effect in this same step. The bound stops a
    // component that destroys-and-recreates forever from hanging the frame.
    for (int round = 0; round < 64 && !pendingDestroys.empty(); ++round) {
        // Due entries are copied out because the callbacks below may add to pendingDestroys. At
        // time 10, entries due at 9.5, 12 and 10 give two due ones and leave only 12 pending.
        // Whatever is still due after the last round waits for the next frame.
        dueDestroys.clear();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < pendingDestroys.size(); ++i) {
            if (pendingDestroys[i].dueTime <= clockState.time) {
                dueDestroys.push_back(pendingDestroys[i]);
            } else {
                pendingDestroys[kept++] = pendingDestroys[i];
            }
        }
        pendingDestroys.resize(kept);
        if (dueDestroys.empty()) {
            break;
        }
        for (const PendingDestroy& d : dueDestroys) {
            detail::Handled* target = detail::HandleTable::Resolve(d.id);
            if (target == nullptr) {
                continue;  // destroyed already, with its parent or by an earlier request
            }
            if (d.isObject) {
                DestroyNow(*static_cast<Object*>(target));
            } else {
                DestroyNow(*static_cast<Component*>(target));
            }
        }
    }
}

// ---- the frame ---------------------------------------------------------------------------

void Engine::Frame(float deltaSeconds) {
    const auto start = std::chrono::steady_clock::now();
    // Makes this engine current for the length of the frame, even when another one was, and puts
    // that one back at the end.
    Engine* outer = currentEngine;
    currentEngine = this;
    Clock& c = clockState;
    ++c.frameCount;
    c.unscaledDeltaTime = deltaSeconds;
    c.unscaledTime += deltaSeconds;
    // The cap comes before the scale. With a maximum of 0.25 and a timeScale of 2, a 1 second
    // hitch moves `time` by 0.5, while unscaledTime moves by the full second.
    c.deltaTime = std::min(deltaSeconds, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    constexpr double fixedStep = 0.02;
    // Moves fixedTime on by whole steps up to `time`: from 0 with `time` at 0.05 it stops at 0.04.
    // The small allowance keeps rounding from losing a step that is exactly due.
    while (c.fixedTime + fixedStep <= c.time + 1e-9) {
        c.fixedTime += fixedStep;
    }

    // First, so the new scene's components can start and get their first Update in this same
    // frame.
    ApplySceneLoad();
    RunPendingStarts();
    RunHooks(FrameSlot::Present, FrameSlot::AudioClock);
    updating = true;
    RunUpdates(false);
    updating = false;
    tasks.ResumeFrameWaits(c.frameCount, c.time, c.unscaledTime);
    RunUpdates(true);
    RunHooks(FrameSlot::Render, FrameSlot::AfterRender);
    tasks.ResumeEndOfFrame();
    // Last, so destroys requested anywhere in the frame, including by end-of-frame tasks, take
    // effect before the next one begins.
    ProcessDestroys();
    currentEngine = outer;
    frameWorkMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace engine
