// Base of every drawn UI component: a colour, an optional material, whether it catches pointers,
// and the mesh it submits. The mesh is rebuilt only when something marked it dirty or the node's
// size changed; the scene renderer multiplies the colour's alpha by every canvas group above it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Mesh.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>

namespace tess {

class Texture;
class Material;

class Graphic : public Component {
public:
    Graphic() : Component(Role::Graphic) {}
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color);
    float Alpha() const { return m_color.a; }
    void SetAlpha(float alpha);

    // Whether pointers hit it. Alpha 0 still hits; switching this off does not.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on);
    // True when `world` lies on the graphic (its node's rectangle by default). An override may hit
    // less, never more: hit testing passes over subtrees whose rectangles lie away from the pointer.
    virtual bool HitTest(glm::vec2 world) const;

    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material);
    // The texture the mesh's UVs refer to; null draws untextured (white).
    virtual Texture* MainTexture() const { return nullptr; }

    // The mesh in node-local space, after every `MeshEffect` on the node has modified it.
    const Mesh& GetMesh();
    // Rebuild the mesh before the next draw (contents, size or effects changed).
    void SetMeshDirty();
    // Grow or shrink the node's rectangle to the content's natural size (sprite, texture or text).
    virtual void SetNativeSize() {}

    // color="#RRGGBB[AA]" | "r,g,b[,a]", alpha, raycastTarget, material (by name, through the loader).
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

    using MaterialLoader = std::function<std::shared_ptr<Material>(const std::string& name)>;
    static void SetMaterialLoader(MaterialLoader loader);

protected:
    // Fills `mesh` (already cleared) in node-local space; `rect` is the node's local rectangle.
    virtual void OnPopulateMesh(Mesh& mesh, const Rect& rect);
    void OnEnable() override { SetMeshDirty(); }
    void OnDisable() override { SetMeshDirty(); }

private:
    glm::vec4 m_color{1, 1, 1, 1};
    bool m_raycastTarget = true;
    std::shared_ptr<Material> m_material;
    Mesh m_mesh;
    bool m_meshDirty = true;
    glm::vec2 m_meshSize{-1, -1};
};

// A component beside a graphic that changes its mesh after it is built (a gradient, a shadow).
class MeshEffect : public Component {
public:
    MeshEffect() : Component(Role::MeshEffect) {}
    virtual void ModifyMesh(Mesh& mesh) = 0;

protected:
    // Tells the graphic on the same node to rebuild.
    void SetGraphicDirty();
    void OnEnable() override { SetGraphicDirty(); }
    void OnDisable() override { SetGraphicDirty(); }
};

// "#RRGGBB", "#RRGGBBAA" or "r,g,b[,a]" (0..1). Throws `Error` (Format) otherwise.
glm::vec4 ParseColor(const std::string& text);

}  // namespace tess
