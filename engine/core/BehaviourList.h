#pragma once
// The started components that may have per-frame work of one kind (Update, or LateUpdate), in the
// order they started, which is the order they are called in.
//
// A frame walks only the components that can run: one found disabled, on an inactive object or
// without that kind of work leaves the list after the pass, and a component switched on again
// rejoins it at its place. A component that rejoins during a pass at a place the pass has not
// reached yet is called in that pass, as if it had never left.

#include <cstddef>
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
        std::uint64_t skippedFrom = 0;  // skipped: the last pass that called it
    };
    static constexpr std::size_t kNone = SIZE_MAX;

    template <bool Late>
    void runPass(float frameTime);
    template <bool Late>
    void dropLeavers();
    bool wantsCall(const Component& component) const;
    bool& listed(Component& component) const;
    std::size_t indexOf(const Component& component) const;
    void wake(std::size_t index, std::uint64_t passesLeftOut);

    bool late_;
    std::vector<Entry> entries_;  // by order
    // By entry: skipped, the first pass that calls it again (0: not skipping). Apart from the entries
    // so that a pass steps over the skipping ones through a compact array.
    std::vector<std::uint64_t> skipUntil_;
    // The orders of the entries a pass found unable to run, in list order: they leave after the pass
    // unless they can run again by then (entries that stop running after their call leave at the
    // next pass that reaches them).
    std::vector<std::uint64_t> leaving_;
    std::uint64_t passes_ = 0;    // passes begun
    float passFrameTime_ = 0.0f;  // the frame time of the latest pass, the one every skip is for
    // The pass under way (null between passes): the next entry it visits, and the end of its entries.
    std::size_t* passNext_ = nullptr;
    std::size_t* passEnd_ = nullptr;
};

}  // namespace engine
