/*
 * Resolves which material a slot draws with, falling back to white.
 */
#include "engine/render/Material.h"

namespace engine {

void MaterialSlot::setShared(std::shared_ptr<Material> material) {
    shared_ = std::move(material);
    own_.reset();
}

Material& MaterialSlot::instance() {
    // The copy is taken once, so later edits to the shared material do not reach it.
    if (!own_) own_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    return *own_;
}

const Material* MaterialSlot::current() const {
    if (own_) return own_.get();
    return shared_.get();
}

Color MaterialSlot::color() const {
    const Material* m = current();
    return m ? m->color : kWhite;
}

}  // namespace engine
