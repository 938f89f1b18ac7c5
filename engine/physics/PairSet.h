#pragma once
// A set of trigger-pair keys (low collider id << 32 | high id, so never 0) for the physics system:
// open addressing in a power-of-two table kept at most half full. Looking a key up is a hash and
// almost always one probe, where a sorted list costs a search of unpredictable branches for every
// touch of every step. Internal to the physics piece.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {

class PairSet {
public:
    bool contains(std::uint64_t key) const {
        if (slots_.empty()) return false;
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask()) {
            if (slots_[i] == key) return true;
            if (slots_[i] == kEmpty) return false;
        }
    }

    // Inlined: the physics system inserts every overlapping pair of every step.
    [[gnu::always_inline]] void insert(std::uint64_t key) {
        if (2 * (size_ + 1) > slots_.size()) grow();
        for (std::size_t i = slotOf(key);; i = (i + 1) & mask()) {
            if (slots_[i] == key) return;
            if (slots_[i] == kEmpty) {
                slots_[i] = key;
                ++size_;
                return;
            }
        }
    }

    // Removes every key the predicate holds for, where it lies (no new table).
    template <class Predicate>
    void eraseIf(Predicate predicate) {
        std::vector<std::uint64_t> doomed;
        for (const std::uint64_t key : slots_) {
            if (key != kEmpty && predicate(key)) doomed.push_back(key);
        }
        for (const std::uint64_t key : doomed) erase(key);
    }

    void erase(std::uint64_t key) {
        if (slots_.empty()) return;
        std::size_t gap = slotOf(key);
        for (; slots_[gap] != key; gap = (gap + 1) & mask()) {
            if (slots_[gap] == kEmpty) return;
        }
        // Close the gap with the later keys of its run that may sit there (their own slot is not
        // between the gap and where they are), so every key stays reachable from its own slot.
        for (std::size_t i = (gap + 1) & mask(); slots_[i] != kEmpty; i = (i + 1) & mask()) {
            if (((i - slotOf(slots_[i])) & mask()) >= ((i - gap) & mask())) {
                slots_[gap] = slots_[i];
                gap = i;
            }
        }
        slots_[gap] = kEmpty;
        --size_;
    }

    // Empties the set; a table grown for a crowded moment shrinks back to what the last contents
    // needed, so clearing and probing stay cheap.
    void clear() {
        if (size_ == 0) return;
        const std::size_t keep = std::min(slots_.size(), std::max(kMinSlots, std::bit_ceil(3 * size_)));
        if (keep == slots_.size()) {
            std::memset(slots_.data(), 0, keep * sizeof(std::uint64_t));  // kEmpty
        } else {
            slots_.assign(keep, kEmpty);
        }
        size_ = 0;
    }
    std::size_t size() const { return size_; }
    void swap(PairSet& other) noexcept {
        slots_.swap(other.slots_);
        std::swap(size_, other.size_);
    }

private:
    static constexpr std::uint64_t kEmpty = 0;  // all bytes 0
    static constexpr std::size_t kMinSlots = 64;

    std::size_t mask() const { return slots_.size() - 1; }
    std::size_t slotOf(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask();
    }
    [[gnu::noinline]] void grow() {
        std::vector<std::uint64_t> old(slots_.empty() ? kMinSlots : 2 * slots_.size(), kEmpty);
        old.swap(slots_);
        size_ = 0;
        for (const std::uint64_t key : old) {
            if (key != kEmpty) insert(key);
        }
    }

    std::vector<std::uint64_t> slots_;  // a power of two in size, kEmpty where free
    std::size_t size_ = 0;
};

}  // namespace engine
