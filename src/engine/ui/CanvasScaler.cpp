/*
 * Fits the scene's canvas to its screen from a reference resolution and a match between width and
 * height. The setters store their value and call Apply, which does nothing until OnCreate has run
 * or when the node is not the scene's root. On the root, OnCreate also subscribes Apply to screen
 * resizes.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Error.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <algorithm>
#include <cmath>

namespace tess {

glm::vec2 CanvasScaler::CanvasSizeFor(glm::vec2 reference, glm::vec2 screen, float match)
{
    // A size without area has no ratio or logarithm, so the screen is returned unscaled.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return screen;
    float byWidth = std::log2(screen.x / reference.x), byHeight = std::log2(screen.y / reference.y);
    // Blending logarithms makes opposite changes cancel: for a 1080x1920 reference on a 2160x960
    // screen the logs are 1 and -1, so match 0.5 gives scale 1, where a plain average of 2 and 0.5
    // would give 1.25.
    float scale = std::exp2(byWidth + (byHeight - byWidth) * std::clamp(match, 0.f, 1.f));
    // Thousandths of a unit: a screen scaled to the reference is the reference, exactly.
    return glm::round(screen / scale * 1000.f) / 1000.f;
}

void CanvasScaler::SetReferenceResolution(glm::vec2 size)
{
    if (size.x <= 0 || size.y <= 0)
        Throw(ErrorKind::Argument, "CanvasScaler", "the reference resolution needs a positive size");
    m_referenceResolution = size;
    Apply();
}

void CanvasScaler::SetMatchWidthOrHeight(float match)
{
    m_matchWidthOrHeight = std::clamp(match, 0.f, 1.f);
    Apply();
}

void CanvasScaler::OnCreate()
{
    // Set before the Apply below, which would otherwise return early.
    m_live = true;
    if (Scene* scene = GetNode().GetScene(); scene && &scene->Root() == &GetNode())
        scene->onScreenResized.Add(this, &CanvasScaler::Apply);
    Apply();
}

void CanvasScaler::SetMatchRule(MatchRule rule)
{
    m_matchRule = std::move(rule);
    Apply();
}

void CanvasScaler::Apply()
{
    if (!m_live) return;
    Scene* scene = GetNode().GetScene();
    if (!scene || &scene->Root() != &GetNode()) return;
    // The rule's result overwrites the stored match, so while a rule is set a value from
    // SetMatchWidthOrHeight is replaced within the same call.
    if (m_matchRule)
        m_matchWidthOrHeight = std::clamp(m_matchRule(m_referenceResolution, scene->ScreenSize()), 0.f, 1.f);
    scene->SetCanvasSize(CanvasSizeFor(m_referenceResolution, scene->ScreenSize(), m_matchWidthOrHeight));
}

bool CanvasScaler::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "referenceResolution") return SetReferenceResolution(attr::Vec2(name, value)), true;
    if (name == "match") return SetMatchWidthOrHeight(attr::Float(name, value)), true;
    return false;
}

}  // namespace tess
