#pragma once
// The started components that may have per-frame work of one kind (Update, or LateUpdate), in the
// order they started, which is the order they are called in.
//
// A frame walks only the components that can run: one found disabled, on an inactive object or
// without that kind of work leaves the list after the pass, and a component switched on again
// rejoins it at its place. A component that rejoins during a pass at a place the pass has not
// reached yet is called in that pass, as if it had never left.

#include <cstdint>
#include <vector>

namespace engine {

class Component;

class BehaviourList {
public:
    explicit BehaviourList(bool late) : late_(late) {}

    // A component that has just started (it comes after every listed one); components added during
    // a pass wait for the next one.
    void add(Component& component);
    // A started component whose object became active or that was enabled again.
    void rejoin(Component& component);
    // A component being destroyed: its entry is cleared at once.
    void forget(const Component& component);
    // Calls Update (or LateUpdate) of every listed component that is enabled and active.
    void run();

private:
    struct Entry {
        std::uint64_t order;   // the component's start order, kept after the entry is cleared
        Component* component;  // null once destroyed
    };

    template <bool Late>
    void runPass();
    bool wantsCall(const Component& component) const;
    bool& listed(Component& component) const;

    bool late_;
    std::vector<Entry> entries_;  // by order
    // The pass under way (null between passes): the next entry it visits, and the end of its entries.
    std::size_t* passNext_ = nullptr;
    std::size_t* passEnd_ = nullptr;
};

}  // namespace engine
