/*
 * Builds an animator's tables of parameters, states and transitions, turning names into list
 * indices on the way. A transition must come after the states and parameters it names, since both
 * are looked up at the moment it is added. The lists only grow at their ends, so an index stored
 * in a transition keeps meaning the same entry.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/util/Log.h"

namespace engine {

void AnimatorController::AddBool(std::string name, bool defaultValue) {
    if (ParameterIndex(name)) {
        Log::Error("animator parameter \"" + name + "\" is added twice; the first one stays");
        return;
    }
    parameterList.push_back({std::move(name), defaultValue});
}

void AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                  float speed) {
    if (StateIndex(name)) {
        Log::Error("animator state \"" + name + "\" is added twice; the first one stays");
        return;
    }
    // The finite test is needed besides the sign test: NaN compares false with 0 and would slip
    // through. A state with a bad speed or no clip is still added, so transitions can name it.
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Error("animator state \"" + name + "\" has speed " + std::to_string(speed) +
                   "; it plays at speed 0");
        speed = 0.0f;
    }
    if (!clip) {
        Log::Error("animator state \"" + name + "\" has no clip; it holds still");
    }
    stateList.push_back({std::move(name), std::move(clip), speed});
}

void AnimatorController::AddTransition(std::string_view from, std::string_view to,
                                       std::vector<Condition> conditions, TransitionTiming timing) {
    const auto fromIndex = StateIndex(from);
    if (!fromIndex) {
        Log::Error("animator transition from unknown state \"" + std::string(from) + "\" to \"" +
                   std::string(to) + "\" is left out");
        return;
    }
    Add(*fromIndex, from, to, std::move(conditions), timing);
}

void AnimatorController::AddAnyStateTransition(std::string_view to,
                                               std::vector<Condition> conditions,
                                               TransitionTiming timing) {
    // The source needs no lookup: anyState is the largest size_t, a value no list index reaches,
    // and the quoted name serves only the log messages.
    Add(anyState, "any state", to, std::move(conditions), timing);
}

void AnimatorController::Add(std::size_t from, std::string_view fromName, std::string_view to,
                             std::vector<Condition> conditions, TransitionTiming timing) {
    const std::string what =
        "animator transition from \"" + std::string(fromName) + "\" to \"" + std::string(to) + "\"";
    const auto toIndex = StateIndex(to);
    if (!toIndex) {
        Log::Error(what + " names an unknown target state; it is left out");
        return;
    }
    // Built aside and appended last, so an unknown parameter halfway through drops the whole
    // transition rather than leaving one with fewer conditions, which would match too easily. With
    // parameters "grounded" and "running" added in that order, the condition {running, false} is
    // stored as (1, false).
    Transition transition{from, *toIndex, {}, timing};
    for (const Condition& c : conditions) {
        const auto parameter = ParameterIndex(c.parameter);
        if (!parameter) {
            Log::Error(what + " tests unknown parameter \"" + c.parameter + "\"; it is left out");
            return;
        }
        transition.conditions.emplace_back(*parameter, c.value);
    }
    if (!std::isfinite(timing.duration) || timing.duration < 0.0f) {
        Log::Error(what + " has cross-fade duration " + std::to_string(timing.duration) +
                   "; it cuts instead");
        // The copy inside the transition is corrected, since that is what gets stored; -0.5
        // becomes 0 and hasExitTime stays as given.
        transition.timing.duration = 0.0f;
    }
    transitionList.push_back(std::move(transition));
}

std::optional<std::size_t> AnimatorController::ParameterIndex(std::string_view name) const {
    const auto it = std::find_if(parameterList.begin(), parameterList.end(),
                                 [&](const Parameter& p) { return p.name == name; });
    // The distance from the start is the index; as AddBool refuses repeated names, the first match
    // is the only one.
    return it == parameterList.end() ? std::nullopt
                                     : std::optional<std::size_t>(it - parameterList.begin());
}

std::optional<std::size_t> AnimatorController::StateIndex(std::string_view name) const {
    const auto it = std::find_if(stateList.begin(), stateList.end(),
                                 [&](const State& s) { return s.name == name; });
    return it == stateList.end() ? std::nullopt
                                 : std::optional<std::size_t>(it - stateList.begin());
}

}  // namespace engine
