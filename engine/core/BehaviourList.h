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
    // Calls Update (or LateUpdate) of every listed component that is enabled and active, except the
    // Update calls a component asked to leave out for frames of this length (frameTime).
    void run(float frameTime);
    // From the component's own Update in a pass with frames of frameTime: leaves it out of the next
    // `calls` passes as long as their frames last as long; each pass left out is counted in the
    // component. Asked at another time, it changes nothing.
    void skip(Component& component, std::uint32_t calls, float frameTime);
    // Ends the skipping of a component, counting the passes that left it out.
    void endSkip(Component& component);

private:
    struct Entry {
        std::uint64_t order;            // the component's start order, kept after the entry is cleared
        Component* component;           // null once destroyed
        std::uint64_t skipUntil = 0;    // skipped: the first pass that calls it again
        std::uint64_t skippedFrom = 0;  // skipped: the last pass that called it
    };

    template <bool Late>
    void runPass(float frameTime);
    bool wantsCall(const Component& component) const;
    bool& listed(Component& component) const;
    Entry* entryOf(const Component& component);
    void wake(Entry& entry, std::uint64_t passesLeftOut);

    bool late_;
    std::vector<Entry> entries_;  // by order
    std::uint64_t passes_ = 0;    // passes begun
    float passFrameTime_ = 0.0f;  // the frame time of the latest pass, the one every skip is for
    // The pass under way (null between passes): the next entry it visits, and the end of its entries.
    std::size_t* passNext_ = nullptr;
    std::size_t* passEnd_ = nullptr;
};

}  // namespace engine
