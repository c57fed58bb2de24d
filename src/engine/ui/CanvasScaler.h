// Scales the scene's canvas to its screen: the canvas is the reference resolution grown or shrunk
// to the screen's aspect, so that layouts made for the reference fit any screen. The scale is the
// screen's width over the reference width (match 0), its height over the reference height
// (match 1), or between the two in proportion (a geometric mean weighted by the match). Belongs
// on the scene's root; a new screen is fitted again.
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <glm/glm.hpp>

namespace tess {

class CanvasScaler final : public Component {
public:
    // The canvas, in units, that a screen of `screen` pixels shows.
    static glm::vec2 CanvasSizeFor(glm::vec2 referenceResolution, glm::vec2 screen, float matchWidthOrHeight);

    glm::vec2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(glm::vec2 size);
    float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);
    // Chooses the match for each screen the scene is given, before its canvas is fitted.
    using MatchRule = std::function<float(glm::vec2 referenceResolution, glm::vec2 screen)>;
    void SetMatchRule(MatchRule rule);

    // referenceResolution ("1080,1920"), match (0 to 1).
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;

private:
    // Gives the scene its canvas.
    void Apply();

    glm::vec2 m_referenceResolution{1080, 1920};
    float m_matchWidthOrHeight = 0;
    MatchRule m_matchRule;
    bool m_live = false;  // in its scene: changes apply at once
};

}  // namespace tess
