#pragma once
// A material: the colour (and optional texture name) a renderer draws with. Materials are shared
// between renderers; a renderer that changes its material through `instance()` gets its own copy
// first, so the change does not reach the other renderers of the shared one.

#include <memory>
#include <string>

#include "engine/render/Color.h"

namespace engine {

struct Material {
    std::string name;
    Color color = kWhite;
    std::string texture;
};

class MaterialSlot {
public:
    MaterialSlot() = default;
    explicit MaterialSlot(std::shared_ptr<Material> shared) : shared_(std::move(shared)) {}

    // The shared material (may be empty); setting it drops this slot's own copy.
    const std::shared_ptr<Material>& shared() const { return shared_; }
    void setShared(std::shared_ptr<Material> material);

    // This slot's own material: a copy of the shared one made on first use (a default material when
    // there is no shared one). Changing it touches no other renderer.
    Material& instance();
    bool hasInstance() const { return static_cast<bool>(own_); }

    // What is drawn: the own copy if there is one, else the shared material, else nullptr.
    const Material* current() const;
    Color color() const;

private:
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
};

}  // namespace engine
