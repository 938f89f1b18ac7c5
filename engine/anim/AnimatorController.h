#pragma once
// An animator controller: a named set of states, each named like the clip it plays, the integer
// and boolean parameters it declares (with their defaults) and an optional default state that an
// Animator enters when it is given the controller. The game picks states by name, so there are no
// transition rules; a non-looping state may name the state that follows it when its clip ends,
// otherwise it holds its last frame.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorState {
    std::string name;  // the clip's name
    std::shared_ptr<const AnimationClip> clip;
    std::string nextState;  // entered when a non-looping clip ends; empty: hold the last frame
};

enum class AnimatorParameterType { Int, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    int defaultValue = 0;  // a bool is stored as 0 or 1
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Adds the state named like the clip (replacing a state of that name). A null clip is ignored.
    AnimatorController& addState(std::shared_ptr<const AnimationClip> clip, std::string nextState = {});
    AnimatorController& setDefaultState(std::string stateName);
    // Declares a parameter (redeclaring a name replaces it).
    AnimatorController& addInteger(std::string parameterName, int defaultValue = 0);
    AnimatorController& addBool(std::string parameterName, bool defaultValue = false);

    // Index into states(), or -1.
    int findState(const std::string& stateName) const;
    const AnimatorState* state(const std::string& stateName) const;
    const std::vector<AnimatorState>& states() const { return states_; }
    // Empty when the controller has none: an Animator given it then plays nothing until play().
    const std::string& defaultState() const { return defaultState_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

private:
    void declare(AnimatorParameter parameter);

    std::string name_;
    std::vector<AnimatorState> states_;
    std::string defaultState_;
    std::vector<AnimatorParameter> parameters_;
};

}  // namespace engine
