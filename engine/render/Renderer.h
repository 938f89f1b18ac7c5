#pragma once
// Renderers: what a scene object draws. They hold data only; the window renderer draws every
// renderer that is enabled on an active object, and headless runs never look at them.
// Renderer::enabled is the component's enabled flag.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    // The mesh (or figure) drawn, by name: "Cube", "Quad", "Sphere", "StickFigure", ...
    std::string mesh;
    MaterialSlot materialSlot;

    // The renderer's own material (copied from the shared one on first use, see MaterialSlot).
    Material& material() { return materialSlot.instance(); }
    const std::shared_ptr<Material>& sharedMaterial() const { return materialSlot.shared(); }
    void setSharedMaterial(std::shared_ptr<Material> m) { materialSlot.setShared(std::move(m)); }

    // Drawn this frame: enabled and on an object active in the hierarchy.
    bool isVisible() const { return isActiveAndEnabled(); }

protected:
    Renderer() = default;
    explicit Renderer(std::string meshName) : mesh(std::move(meshName)) {}
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::string meshName) : Renderer(std::move(meshName)) {}
};

}  // namespace engine
