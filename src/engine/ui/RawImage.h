// Draws a texture, or the part of it that the UV rectangle selects (0..1, origin bottom-left); with
// no texture, nothing.
#pragma once

#include "engine/ui/Graphic.h"

namespace tess {

class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    // `pixelSize` is what SetNativeSize uses.
    void SetTexture(std::shared_ptr<Texture> texture, glm::vec2 pixelSize = {0, 0});
    Rect UvRect() const { return m_uvRect; }
    void SetUvRect(Rect uv);

    Texture* MainTexture() const override { return m_texture.get(); }
    void SetNativeSize() override;

    // texture (a sprite name: its texture), uvRect="x,y,w,h"; and Graphic's.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnPopulateMesh(Mesh& mesh, const Rect& rect) override;

private:
    std::shared_ptr<Texture> m_texture;
    glm::vec2 m_pixelSize{0, 0};
    Rect m_uvRect{0, 0, 1, 1};
};

}  // namespace tess
