#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

// When a transition may be taken and how it blends.
struct TransitionTiming {
    // Seconds of game time the cross-fade from the old state's pose lasts; 0 cuts.
    float duration = 0.0f;
    // Only once the source state's clip has played through at least once.
    bool hasExitTime = false;
};

// The states, transitions and bool parameters an Animator plays. Built once by code, then
// shared read-only (std::shared_ptr<const AnimatorController>) by every animator that uses it;
// each animator keeps its own parameter values and time.
//
// The first state added is the one an animator enters. Mistakes (a name given twice, a
// transition naming an unknown state or parameter, a negative speed or duration) are logged
// when they are made; the offending piece is left out or its number taken as 0.
class AnimatorController {
public:
    static constexpr std::size_t anyState = std::numeric_limits<std::size_t>::max();

    struct Parameter {
        std::string name;
        bool defaultValue = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // null: holds still
        float speed = 1.0f;                         // 0 freezes the clip
    };
    struct Condition {
        std::string parameter;
        bool value = true;
    };
    struct Transition {
        std::size_t from = anyState;
        std::size_t to = 0;
        // Parameter index and the value it must have; all must hold.
        std::vector<std::pair<std::size_t, bool>> conditions;
        TransitionTiming timing;
    };

    void AddBool(std::string name, bool defaultValue = false);
    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    // Transitions are tried in the order they were added, from-state and any-state alike.
    void AddTransition(std::string_view from, std::string_view to,
                       std::vector<Condition> conditions, TransitionTiming timing = {});
    void AddAnyStateTransition(std::string_view to, std::vector<Condition> conditions,
                               TransitionTiming timing = {});

    const std::vector<Parameter>& parameters() const { return parameterList; }
    const std::vector<State>& states() const { return stateList; }
    const std::vector<Transition>& transitions() const { return transitionList; }
    std::optional<std::size_t> ParameterIndex(std::string_view name) const;
    std::optional<std::size_t> StateIndex(std::string_view name) const;

private:
    void Add(std::size_t from, std::string_view fromName, std::string_view to,
             std::vector<Condition> conditions, TransitionTiming timing);

    std::vector<Parameter> parameterList;
    std::vector<State> stateList;
    std::vector<Transition> transitionList;
};

}  // namespace engine
