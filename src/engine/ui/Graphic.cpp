/*
 * Keeps a drawn component's colour, material and cached mesh, and rebuilds that mesh lazily in
 * GetMesh. Setters whose value is baked into the vertices go through SetMeshDirty, which also asks
 * the node for a redraw. The material is not part of the mesh, so changing it asks for the redraw
 * alone. Mesh effects on the same node use the same dirty flag.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Error.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"

namespace tess {

namespace {
// A function-local static is constructed on first use, so a loader can be set even while other
// statics are being initialised.
Graphic::MaterialLoader& MaterialLoaderSlot()
{
    static Graphic::MaterialLoader loader;
    return loader;
}
}  // namespace

void Graphic::SetRaycastTarget(bool on)
{
    if (on == m_raycastTarget) return;
    m_raycastTarget = on;
    if (Node* node = NodeOrNull()) node->ForgetSummaries();
}

void Graphic::SetMaterialLoader(MaterialLoader loader) { MaterialLoaderSlot() = std::move(loader); }

void Graphic::SetColor(glm::vec4 color)
{
    if (color == m_color) return;
    m_color = color;
    SetMeshDirty();
}

void Graphic::SetAlpha(float alpha) { SetColor({m_color.r, m_color.g, m_color.b, alpha}); }

void Graphic::SetMaterial(std::shared_ptr<Material> material)
{
    m_material = std::move(material);
    if (Node* node = NodeOrNull()) node->MarkVisualDirty();
}

bool Graphic::HitTest(glm::vec2 world) const
{
    const glm::mat3& m = GetNode().WorldMatrix();
    // A node scaled to zero on an axis has a matrix with no inverse, so the point cannot be
    // brought into local space and counts as a miss.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    glm::vec2 local = GetNode().WorldToLocal(world);
    return GetNode().LocalRect().Contains(local);
}

void Graphic::SetMeshDirty()
{
    m_meshDirty = true;
    if (Node* node = NodeOrNull()) node->MarkVisualDirty();
}

const Mesh& Graphic::GetMesh()
{
    Rect rect = GetNode().LocalRect();
    if (m_meshDirty || rect.Size() != m_meshSize) {
        m_mesh.Clear();
        OnPopulateMesh(m_mesh, rect);
        // Effects run in component order, each working on what the one before it left.
        for (auto& c : GetNode().Components())
            if (c->GetRole() == Role::MeshEffect && c->ActiveAndEnabled())
                static_cast<MeshEffect*>(c.get())->ModifyMesh(m_mesh);
        // Cleared after the build, so a dirty mark set by OnPopulateMesh or an effect during the
        // build does not cause another one.
        m_meshDirty = false;
        m_meshSize = rect.Size();
    }
    return m_mesh;
}

void Graphic::OnPopulateMesh(Mesh& mesh, const Rect& rect)
{
    // The low corner gets v = 1 and the high corner v = 0: texture v runs against local y.
    mesh.AddQuad(rect.Min(), rect.Max(), {0, 1}, {1, 0}, m_color);
}

bool Graphic::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "color") {
        SetColor(ParseColor(value));
    } else if (name == "alpha") {
        // Replaces the fourth channel only, whereas color sets all four, so alpha has to be
        // applied after color to hold.
        SetAlpha(ParseFloat(value));
    } else if (name == "raycastTarget") {
        SetRaycastTarget(ParseBool(value));
    } else if (name == "material") {
        auto& loader = MaterialLoaderSlot();
        if (!loader) Throw(ErrorKind::Format, "Graphic", "no materials are known here (\"" + value + "\")");
        SetMaterial(loader(value));
    } else {
        return false;
    }
    return true;
}

void Graphic::CopyFrom(const Component& other)
{
    auto* o = dynamic_cast<const Graphic*>(&other);
    if (!o) return;
    m_color = o->m_color;
    m_raycastTarget = o->m_raycastTarget;
    m_material = o->m_material;
    // The mesh itself is not copied; the flag makes the next GetMesh build it from the copied
    // values.
    m_meshDirty = true;
}

void MeshEffect::SetGraphicDirty()
{
    if (Node* node = NodeOrNull())
        if (auto* g = node->GetComponent<Graphic>()) g->SetMeshDirty();
}

}  // namespace tess
