#pragma once
// A plain walker without combat: on its first frame it plays its walk state and heads for a random
// goal sphere of its side's end; setReverseDestination() sends it to the other end.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace com::FarrowTK {

class TK_SimpleMoveToGoal : public engine::Component {
public:
    std::string walkrunAnimation;
    engine::Animator* anim = nullptr;
    std::string layerName;
    std::string goalTag;
    std::vector<engine::Ref<engine::GameObject>> goal;
    int randomGoalTarget = 0;

    void Start() override;
    void setReverseDestination();
    const std::string& getGoalTag() const { return goalTag; }

private:
    void chooseGoalAndGo();
};

}  // namespace com::FarrowTK
