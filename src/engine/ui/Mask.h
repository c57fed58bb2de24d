// Clipping of a subtree. `RectMask` clips to its node's rectangle (a scissor; cheap, no rotation).
// `Mask` clips to the shape of the graphic on its node (a stencil), drawing that graphic or not.
// Both also clip hit testing: a point outside the mask hits nothing below it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

#include <glm/glm.hpp>

namespace tess {

class Graphic;

class RectMask : public Component {
public:
    RectMask() : Component(Role::RectMask) {}
    // The world rectangle that children are clipped to, with the padding (left, bottom, right, top) inside it.
    Rect ClipRect() const;
    glm::vec4 Padding() const { return m_padding; }
    void SetPadding(glm::vec4 padding);
    bool Contains(glm::vec2 world) const;

    // padding="l,b,r,t"
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec4 m_padding{0, 0, 0, 0};
};

class Mask : public Component {
public:
    Mask() : Component(Role::Mask) {}
    bool ShowMaskGraphic() const { return m_showGraphic; }
    void SetShowMaskGraphic(bool show);
    // The graphic on the same node that gives the shape; without one the mask clips nothing.
    Graphic* MaskGraphic() const;
    bool Contains(glm::vec2 world) const;

    // showGraphic
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_showGraphic = true;
};

}  // namespace tess
