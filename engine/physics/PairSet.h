#pragma once
// The trigger pairs (low collider id << 32 | high id, so never 0) the physics system saw
// overlapping, step by step: each key carries the step it was last seen in, so a step notes its
// pairs and learns which are new in one probe, and the last step's pairs need no clearing (keys not
// seen for two steps are dropped when the table would grow). A key stays when its colliders go:
// the physics system knows from its volumes' ages whether both took part in the step before.
// Open addressing in a power-of-two table kept at most half full: a lookup is a hash and almost
// always one probe. Internal to the physics piece.

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class PairSet {
public:
    // Starts a step: the pairs seen so far become those of the step before.
    void beginStep() { ++step_; }

    // Notes that the pair overlaps in this step; true when it overlapped in the step before too.
    // Inlined: the physics system notes every overlapping pair of every step.
    [[gnu::always_inline]] bool see(std::uint64_t key) {
        if (used_ >= halfSlots_) makeRoom();
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask()) {
            Slot& slot = slots_[i];
            if (slot.key == key) {
                if (slot.seen != step_) {
                    slot.continued = slot.seen + 1 == step_;
                    slot.seen = step_;
                }
                return slot.continued;
            }
            if (slot.key == kEmpty) {
                slot = Slot{key, step_, false};
                ++used_;
                return false;
            }
        }
    }

    // Did the pair overlap in the step before this one (whatever this step has seen so far)?
    bool sawBefore(std::uint64_t key) const {
        if (slots_.empty()) return false;
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            if (slot.key == key) return slot.seen == step_ ? slot.continued : slot.seen + 1 == step_;
            if (slot.key == kEmpty) return false;
        }
    }

    std::uint32_t step() const { return step_; }

    // How many keys the current step saw that the predicate holds for.
    template <class Predicate>
    std::size_t countSeen(Predicate predicate) const {
        std::size_t count = 0;
        for (const Slot& slot : slots_) count += slot.key != kEmpty && slot.seen == step_ && predicate(slot.key);
        return count;
    }

private:
    static constexpr std::uint64_t kEmpty = 0;
    static constexpr std::size_t kMinSlots = 64;

    struct Slot {
        std::uint64_t key = kEmpty;
        std::uint32_t seen = 0;  // the step it was last seen in
        bool continued = false;  // it was seen in the step before that one too
    };

    std::size_t mask() const { return mask_; }
    std::size_t slotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask();
    }
    // A new table without the keys no query can ask about any more (not seen in this step or the
    // one before), grown only when those that stay fill more than a quarter of it.
    [[gnu::noinline]] void makeRoom() {
        std::size_t live = 0;
        for (const Slot& slot : slots_) live += slot.key != kEmpty && slot.seen + 1 >= step_;
        std::size_t size = slots_.empty() ? kMinSlots : slots_.size();
        while (4 * (live + 1) > size) size *= 2;
        std::vector<Slot> old(size);
        old.swap(slots_);
        halfSlots_ = size / 2;
        mask_ = size - 1;
        used_ = 0;
        for (const Slot& slot : old) {
            if (slot.key == kEmpty || slot.seen + 1 < step_) continue;
            std::size_t i = slotOf(slot.key);
            while (slots_[i].key != kEmpty) i = (i + 1) & mask();
            slots_[i] = slot;
            ++used_;
        }
    }

    std::vector<Slot> slots_;    // a power of two in size, kEmpty keys where free
    std::size_t used_ = 0;       // keys in the table, stale ones too
    std::size_t halfSlots_ = 0;  // the table is at most half full: room for one more while used_ is below
    std::size_t mask_ = 0;       // the table's size less one, once it has slots
    std::uint32_t step_ = 1;
};

}  // namespace engine
