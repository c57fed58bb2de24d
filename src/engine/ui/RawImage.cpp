#include "engine/ui/RawImage.h"

#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/Sprite.h"

namespace tess {

void RawImage::SetTexture(std::shared_ptr<Texture> texture, glm::vec2 pixelSize)
{
    m_texture = std::move(texture);
    m_pixelSize = pixelSize;
    SetMeshDirty();
}

void RawImage::SetUvRect(Rect uv)
{
    m_uvRect = uv;
    SetMeshDirty();
}

void RawImage::SetNativeSize()
{
    if (!m_texture || !NodeOrNull() || m_pixelSize == glm::vec2(0)) return;
    GetNode().EditRect().sizeDelta = m_pixelSize * m_uvRect.Size();
    SetMeshDirty();
}

void RawImage::OnPopulateMesh(Mesh& mesh, const Rect& rect)
{
    // No picture yet (still loading, or it failed): nothing shows, where its colour alone would
    // fill the rectangle over whatever lies under it.
    if (!m_texture) return;
    // The UV rectangle is bottom-up; texture coordinates run from the image's top.
    glm::vec2 low{m_uvRect.x, 1 - m_uvRect.y};
    glm::vec2 high{m_uvRect.XMax(), 1 - m_uvRect.YMax()};
    mesh.AddQuad(rect.Min(), rect.Max(), low, high, Color());
}

bool RawImage::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "texture") {
        auto sprite = Sprite::Load(value);
        SetTexture(sprite->texture, sprite->textureSize);
    } else if (name == "uvRect") {
        glm::vec4 v = ParseVec4(value);
        SetUvRect({v.x, v.y, v.z, v.w});
    } else {
        return Graphic::SetAttribute(name, value);
    }
    return true;
}

void RawImage::CopyFrom(const Component& other)
{
    Graphic::CopyFrom(other);
    if (auto* o = dynamic_cast<const RawImage*>(&other)) {
        m_texture = o->m_texture;
        m_pixelSize = o->m_pixelSize;
        m_uvRect = o->m_uvRect;
    }
}

}  // namespace tess
