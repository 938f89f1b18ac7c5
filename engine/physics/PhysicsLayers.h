#pragma once
// The 32 physics layers: a name for each and the table of layer pairs that ignore each other.
// A pair that is ignored produces neither solid contacts nor trigger notifications; queries
// filter by layer mask instead and are not affected by the table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

class PhysicsLayers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kEnemyUnits = 11;
    static constexpr int kPlayerUnits = 12;
    static constexpr int kDeadUnits = 13;
    static constexpr int kBulletsPlayer = 17;
    static constexpr LayerMask kAll = 0xFFFFFFFFu;

    static constexpr bool isValid(int layer) { return layer >= 0 && layer < kCount; }
    // The mask bit of a layer; 0 for a number outside 0..31 (such a layer matches no mask).
    static constexpr LayerMask bit(int layer) { return isValid(layer) ? (LayerMask{1} << layer) : 0u; }

    PhysicsLayers();

    // -1 for a name no layer bears (and for the empty name).
    int nameToLayer(std::string_view name) const;
    // "" for an unnamed layer or a number outside 0..31.
    std::string layerToName(int layer) const;
    // Names (or renames) a layer; false for a number outside 0..31.
    bool setLayerName(int layer, std::string name);

    // Out-of-range layers are ignored here and never count as ignoring anything.
    void ignore(int a, int b, bool ignored);
    // Goes up with every change of the table.
    std::uint32_t revision() const { return revision_; }
    // The layers that layer ignores (none for an out-of-range layer).
    LayerMask ignoredBy(int layer) const { return isValid(layer) ? ignoreMask_[static_cast<std::size_t>(layer)] : 0u; }
    bool ignored(int a, int b) const {
        return isValid(a) && isValid(b) && (ignoreMask_[static_cast<std::size_t>(a)] & bit(b)) != 0;
    }

private:
    std::array<std::string, kCount> names_;
    std::array<LayerMask, kCount> ignoreMask_{};
    std::uint32_t revision_ = 0;
};

}  // namespace engine
