/*
 * Plays an animator controller on an object and the parts below it. On its first run after a
 * controller is set, Update binds the track paths to parts; each later step advances the state
 * times, blends and writes the pose, and hands the root movement to a receiver or to the object's
 * own transform. While a fade runs, both the previous and the current state advance and no new
 * transition is considered. Parameter values are held by the controller's parameter index, so the
 * controller has to be set before any bool.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <utility>

#include "engine/anim/AnimationDocuments.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/documents/ComponentType.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

using Placement = AnimationClip::Placement;

// The object `path` names below `root` ("" is root itself); null when a name is missing.
Object* FindPart(Object& root, std::string_view path) {
    // For "Body/Neck" the first round looks for "Body" among the children and the second for
    // "Neck" below it. The first child with a matching name is taken; if the rest of the path
    // fails below it, siblings of the same name are not tried.
    Object* at = &root;
    if (path.empty()) {
        return at;
    }
    std::size_t start = 0;
    while (at != nullptr) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        Object* next = nullptr;
        for (std::size_t i = 0; i < at->childCount() && next == nullptr; ++i) {
            if (at->GetChild(i)->name == name) {
                next = at->GetChild(i);
            }
        }
        at = next;
        if (end == path.size()) {
            break;
        }
        start = end + 1;
    }
    return at;
}

// At full weight `b` is returned as it is, so a pose outside a fade picks up no rounding from
// blending.
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float weight) {
    return weight >= 1.0f ? b : glm::mix(a, b, weight);
}

glm::quat Mix(const glm::quat& a, const glm::quat& b, float weight) {
    return weight >= 1.0f ? b : glm::slerp(a, b, weight);
}

}  // namespace

// Starts over in the first state with default parameters. Clearing `bound` makes the next Update
// find the parts again, and clearing `posed` makes it write a pose even while time stands still.
// Null is accepted and leaves the animator idle.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    ctrl = std::move(controller);
    values.clear();
    if (ctrl) {
        for (const auto& p : ctrl->parameters()) {
            values.push_back(p.defaultValue ? 1 : 0);
        }
    }
    current = 0;
    currentTime = 0.0;
    fading = false;
    bound = false;
    posed = false;
}

// Also true when there is no controller. When it gives false, both the controller and the
// parameter exist, so SetBool and GetBool can dereference without further tests. Each name is
// logged once per animator, as callers may ask every frame.
bool Animator::Unknown(std::string_view name) const {
    if (ctrl && ctrl->ParameterIndex(name)) {
        return false;
    }
    if (std::find(reportedNames.begin(), reportedNames.end(), name) == reportedNames.end()) {
        reportedNames.emplace_back(name);
        Log::Error("animator on \"" + object().name + "\" has no bool parameter \"" +
                   std::string(name) + "\"; it is ignored");
    }
    return true;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (!Unknown(name)) {
        values[*ctrl->ParameterIndex(name)] = value ? 1 : 0;
    }
}

bool Animator::GetBool(std::string_view name) const {
    return !Unknown(name) && values[*ctrl->ParameterIndex(name)] != 0;
}

const std::string& Animator::currentStateName() const {
    // Static because the function returns a reference, which must still be good after the call.
    static const std::string none;
    return ctrl && !ctrl->states().empty() ? ctrl->states()[current].name : none;
}

// During a fade this speaks of the state being entered, not the one being left.
float Animator::normalizedTime() const {
    return ctrl && !ctrl->states().empty() ? static_cast<float>(Played(current, currentTime))
                                           : 0.0f;
}

double Animator::Played(std::size_t state, double time) const {
    const AnimationClip* clip = ctrl->states()[state].clip.get();
    // A state without a clip counts as played through, so a transition with an exit time can leave
    // it at once.
    return clip ? clip->NormalizedTime(time) : 1.0;
}

// Gives each distinct path one binding, shared by the clips of all states, so that two states
// moving the same part can be blended. The parts' placement at this moment becomes their rest
// pose, so this has to run before the first pose is written.
void Animator::Bind() {
    bound = true;
    bindings.clear();
    trackBindings.clear();
    struct Seen {
        std::string_view path;
        std::uint32_t binding;
    };
    std::vector<Seen> seen;
    for (const auto& state : ctrl->states()) {
        // Added before the clip test, so a state without a clip gets an empty entry and the list
        // keeps the same indices as the states.
        auto& map = trackBindings.emplace_back();
        if (!state.clip) {
            continue;
        }
        for (const auto& track : state.clip->tracks()) {
            auto it = std::find_if(seen.begin(), seen.end(),
                                   [&](const Seen& s) { return s.path == track.path; });
            if (it == seen.end()) {
                std::uint32_t index = unbound;
                if (Object* part = FindPart(object(), track.path)) {
                    index = static_cast<std::uint32_t>(bindings.size());
                    bindings.push_back({part->ref(), part->transform.localPosition(),
                                        part->transform.localRotation()});
                } else {
                    Log::Error("animation clip \"" + state.clip->name() + "\" animates \"" +
                               track.path + "\", which is not below \"" + object().name +
                               "\"; that track is ignored");
                }
                // Paths that were not found are remembered too, so each is searched for and logged
                // once however many clips use it.
                seen.push_back({track.path, index});
                it = seen.end() - 1;
            }
            // One entry per track in track order, unbound ones included; SamplePose reads both
            // lists with the same index.
            map.push_back(it->binding);
        }
    }
    fromPoses.assign(bindings.size(), {});
    toPoses.assign(bindings.size(), {});
}

void Animator::Update() {
    if (!ctrl || ctrl->states().empty()) {
        return;
    }
    if (!bound) {
        Bind();
    }
    const float dt = Time::deltaTime();
    // Nothing moves while time stands still, but the first pose is written even then, so the parts
    // do not stay unposed during a pause.
    if (dt <= 0.0f && posed) {
        return;
    }
    const Placement motion = dt > 0.0f ? Advance(dt) : Placement{};
    WritePose();
    posed = true;
    // Ended only after its last pose is written, so what only the old state moved has come to
    // rest; the next step may start another.
    fading = fading && fadeElapsed < fadeDuration;
    if (dt > 0.0f) {
        // Comes last because OnAnimatorMove runs outside code, and by then this step has finished
        // with the animator's state.
        HandOver(motion);
    }
}

// Moves the state times on and returns the root movement of this step. The movement is taken
// before TakeTransition, so it belongs wholly to the state that was playing, and a newly entered
// state starts from 0 on the next step.
Placement Animator::Advance(float dt) {
    const double before = currentTime;
    currentTime += static_cast<double>(dt) * ctrl->states()[current].speed;
    Placement motion = RootDelta(current, before, currentTime);
    if (fading) {
        const double previousBefore = previousTime;
        previousTime += static_cast<double>(dt) * ctrl->states()[previous].speed;
        // Counts plain seconds, not scaled by either state's speed. With a duration of 0.2, 0.05 s
        // gives a weight of 0.25.
        fadeElapsed += dt;
        const float weight = std::min(fadeElapsed / fadeDuration, 1.0f);
        const Placement old = RootDelta(previous, previousBefore, previousTime);
        motion = {Mix(old.position, motion.position, weight),
                  Mix(old.rotation, motion.rotation, weight)};
    } else {
        TakeTransition();
    }
    return motion;
}

void Animator::TakeTransition() {
    // The first transition in list order that fits is taken, so the order is the priority.
    for (const auto& t : ctrl->transitions()) {
        // Skipping transitions into the current state keeps an any-state one from restarting it on
        // every step while its conditions hold.
        if ((t.from != AnimatorController::anyState && t.from != current) || t.to == current) {
            continue;
        }
        // Normalised time keeps counting over loops, so once a looping clip has played through,
        // this stays open.
        if (t.timing.hasExitTime && Played(current, currentTime) < 1.0) {
            continue;
        }
        const bool met = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) {
            return (values[c.first] != 0) == c.second;
        });
        if (!met) {
            continue;
        }
        // The old state and its time are saved before they are overwritten; the fade goes on
        // playing it from there.
        previous = current;
        previousTime = currentTime;
        current = t.to;
        currentTime = 0.0;
        fadeElapsed = 0.0f;
        fadeDuration = t.timing.duration;
        // With a duration of 0 there is no fade, which also keeps the divisions by fadeDuration
        // from running with zero.
        fading = fadeDuration > 0.0f;
        return;
    }
}

Placement Animator::RootDelta(std::size_t state, double from, double to) const {
    const AnimationClip* clip = ctrl->states()[state].clip.get();
    return clip ? clip->RootDelta(from, to) : Placement{};
}

// Overwrites only the channels the clip has tracks for and marks them; the rest of `poses` keeps
// what WritePose put there. If two tracks name the same part and channel, the later one wins.
void Animator::SamplePose(std::size_t state, double time, std::vector<PartPose>& poses) const {
    const AnimationClip* clip = ctrl->states()[state].clip.get();
    if (clip == nullptr) {
        return;
    }
    const float t = clip->LocalTime(time);
    const auto& tracks = clip->tracks();
    const auto& map = trackBindings[state];
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (map[i] == unbound) {
            continue;
        }
        PartPose& pose = poses[map[i]];
        if (tracks[i].position) {
            pose.position = tracks[i].position->Evaluate(t);
            pose.channels |= positionChannel;
        }
        if (!tracks[i].rotation.empty()) {
            pose.rotation = tracks[i].RotationAt(t);
            pose.channels |= rotationChannel;
        }
    }
}

void Animator::WritePose() {
    for (std::size_t b = 0; b < bindings.size(); ++b) {
        // Both sides start at rest with no channels marked. A part that only one of two fading
        // states moves then blends from or to its rest pose.
        fromPoses[b] = {bindings[b].restPosition, bindings[b].restRotation, 0};
        toPoses[b] = fromPoses[b];
    }
    SamplePose(current, currentTime, toPoses);
    float weight = 1.0f;
    if (fading) {
        SamplePose(previous, previousTime, fromPoses);
        weight = std::min(fadeElapsed / fadeDuration, 1.0f);
    }
    for (std::size_t b = 0; b < bindings.size(); ++b) {
        const PartPose& from = fromPoses[b];
        const PartPose& to = toPoses[b];
        // A channel moved by either state is written. Parts that neither state animates are left
        // alone, so other code can place them.
        const std::uint8_t channels = from.channels | to.channels;
        // The part is looked up on each write, because it may have gone since Bind; a null one is
        // skipped.
        Object* part = channels != 0 ? bindings[b].part.Get() : nullptr;
        if (part == nullptr) {
            continue;
        }
        if ((channels & positionChannel) != 0) {
            part->transform.SetLocalPosition(Mix(from.position, to.position, weight));
        }
        if ((channels & rotationChannel) != 0) {
            part->transform.SetLocalRotation(Mix(from.rotation, to.rotation, weight));
        }
    }
}

// Keeps the receiver between steps and searches again only when the component count or the last
// component has changed. Whether it is enabled is asked each time, so switching it on or off works
// without a search.
RootMotionReceiver* Animator::Receiver() {
    const Object& o = object();
    const std::size_t count = o.componentCount();
    const HandleId last = count > 0 ? o.GetComponentAt(count - 1)->HandleOf() : HandleId{};
    if (count != seenComponentCount || last != seenLastComponent) {
        seenComponentCount = count;
        seenLastComponent = last;
        receiver = Ref(o.GetComponent<RootMotionReceiver>());
    }
    RootMotionReceiver* r = receiver.Get();
    return r != nullptr && r->enabled() ? r : nullptr;
}

void Animator::HandOver(const Placement& motion) {
    RootMotionReceiver* r = Receiver();
    // A receiver gets the movement whatever applyRootMotion says; the flag only decides whether
    // the object moves itself when there is no enabled receiver.
    if (r == nullptr && !applyRootMotion) {
        return;
    }
    // The root track is in the character's own frame; its parent sees it turned by the
    // character's current rotation.
    Transform& t = object().transform;
    const glm::quat& turn = t.localRotation();
    // For a character turned 90 degrees about y, one unit along its own z becomes one unit along
    // the parent's x. The rotation is wrapped in `turn` and its inverse so that putting it in
    // front of the current rotation equals turning by `motion` in the character's own frame.
    const RootMotion delta{turn * motion.position, turn * motion.rotation * glm::inverse(turn)};
    if (r != nullptr) {
        r->OnAnimatorMove(delta);
    } else {
        t.SetLocalPosition(t.localPosition() + delta.deltaPosition);
        // Normalised because the product feeds back into itself step after step, and rounding
        // would slowly change its length.
        t.SetLocalRotation(glm::normalize(delta.deltaRotation * t.localRotation()));
    }
}

// In a document "controller" is a name, loaded through the shared cache. If it cannot be loaded
// the animator gets null and does nothing.
void Animator::Describe(ComponentType<Animator>& type) {
    type.Setter<std::string>("controller",
                             [](Animator& animator, std::string name) {
                                 animator.SetController(Animations::Controller(name));
                             })
        .Field("applyRootMotion", &Animator::applyRootMotion);
}

}  // namespace engine
