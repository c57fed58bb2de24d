// Draws a texture, or the part of it that the UV rectangle selects (0..1, origin bottom-left).
//
// While its node does not show, an image may let go of its texture, keeping how to get it back
// (`LetGoTexture`): the texture is back the moment the image is enabled again, before it can draw.
#pragma once

#include "engine/ui/Graphic.h"

#include <functional>

namespace tess {

class RawImage : public Graphic {
public:
    // The texture held now: none while one is let go.
    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }
    // `pixelSize` is what SetNativeSize uses. Forgets a texture let go.
    void SetTexture(std::shared_ptr<Texture> texture, glm::vec2 pixelSize = {0, 0});

    // Gives a texture let go back at once, on the main thread.
    using TextureSource = std::function<std::shared_ptr<Texture>()>;
    // Drops the texture while the image does not show; `source` gives it back when it shows
    // again. Nothing for an image that shows or has no texture.
    void LetGoTexture(TextureSource source);
    bool TextureLetGo() const { return bool(m_source); }
    Rect UvRect() const { return m_uvRect; }
    void SetUvRect(Rect uv);

    // Got back first if it was let go.
    Texture* MainTexture() const override;
    void SetNativeSize() override;

    // texture (a sprite name: its texture), uvRect="x,y,w,h"; and Graphic's.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnPopulateMesh(Mesh& mesh, const Rect& rect) override;
    void OnEnable() override;

private:
    // Both change when a texture let go is got back, which drawing may cause.
    mutable std::shared_ptr<Texture> m_texture;
    mutable TextureSource m_source;
    glm::vec2 m_pixelSize{0, 0};
    Rect m_uvRect{0, 0, 1, 1};
};

}  // namespace tess
