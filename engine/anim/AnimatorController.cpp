/*
 * Builds up a controller through chained calls that return *this, and looks its states up by name.
 * States and parameters live in plain vectors searched linearly, and both adders replace an entry
 * of the same name, so names stay unique.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

AnimatorController& AnimatorController::addState(std::shared_ptr<const AnimationClip> clip, std::string nextState) {
    if (!clip) return *this;
    // Braced initialisers run left to right, so the name is read from the clip before the pointer
    // is moved away.
    AnimatorState added{clip->name(), std::move(clip), std::move(nextState)};
    const int existing = findState(added.name);
    if (existing >= 0) {
        // Replacing in place keeps the indices that findState() returned earlier valid.
        states_[static_cast<std::size_t>(existing)] = std::move(added);
    } else {
        states_.push_back(std::move(added));
    }
    return *this;
}

AnimatorController& AnimatorController::setDefaultState(std::string stateName) {
    defaultState_ = std::move(stateName);
    return *this;
}

AnimatorController& AnimatorController::addInteger(std::string parameterName, int defaultValue) {
    declare({std::move(parameterName), AnimatorParameterType::Int, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::addBool(std::string parameterName, bool defaultValue) {
    declare({std::move(parameterName), AnimatorParameterType::Bool, defaultValue ? 1 : 0});
    return *this;
}

void AnimatorController::declare(AnimatorParameter parameter) {
    for (AnimatorParameter& existing : parameters_) {
        if (existing.name == parameter.name) {
            existing = std::move(parameter);
            return;
        }
    }
    parameters_.push_back(std::move(parameter));
}

int AnimatorController::findState(const std::string& stateName) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

const AnimatorState* AnimatorController::state(const std::string& stateName) const {
    const int index = findState(stateName);
    // The pointer aims into the vector, so a later addState() that makes it grow leaves it
    // dangling.
    return index < 0 ? nullptr : &states_[static_cast<std::size_t>(index)];
}

}  // namespace engine
