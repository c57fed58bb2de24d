// Draws a sprite: whole (simple), nine-sliced, filled (a bar or a clock hand) or tiled.
// With no sprite it draws a plain rectangle of its colour.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace tess {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial90: the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
    // Radial180 and Radial360: the side 0 bottom, 1 left, 2 top, 3 right.
    using FillOrigin = int;

    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type GetType() const { return m_type; }
    void SetType(Type type);
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);  // clamped to 0..1
    void SetFillMethod(FillMethod method);
    void SetFillOrigin(FillOrigin origin);
    void SetFillClockwise(bool clockwise);
    // Sliced and tiled: whether the middle is drawn.
    void SetFillCenter(bool fill);
    // Simple and filled: keep the sprite's aspect inside the rectangle.
    void SetPreserveAspect(bool preserve);

    Texture* MainTexture() const override;
    void SetNativeSize() override;

    // sprite (by name), type (simple|sliced|tiled|filled), fillMethod, fillOrigin, fillAmount,
    // fillClockwise, fillCenter, preserveAspect, nativeSize; and Graphic's.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnPopulateMesh(Mesh& mesh, const Rect& rect) override;

private:
    // The image's colour, times its sprite's.
    glm::vec4 VertexColor() const;
    void Simple(Mesh& mesh, const Rect& rect) const;
    void Sliced(Mesh& mesh, const Rect& rect, bool center) const;
    void Tiled(Mesh& mesh, const Rect& rect) const;
    void Filled(Mesh& mesh, const Rect& rect) const;
    Rect AspectRect(const Rect& rect) const;

    std::shared_ptr<Sprite> m_sprite;
    Type m_type = Type::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    FillOrigin m_fillOrigin = 0;
    float m_fillAmount = 1;
    bool m_fillClockwise = true;
    bool m_fillCenter = true;
    bool m_preserveAspect = false;
};

}  // namespace tess
