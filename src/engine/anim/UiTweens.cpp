// Tweens of the UI components' own values.
#include "engine/anim/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace tess {

// Each overload hands To a getter and a setter for one component's value, along with the
// component, the target and the duration.
Tween Tween::Color(Graphic& graphic, glm::vec4 to, float duration)
{
    // The lambdas copy this non-owning pointer, so they may run only while the graphic lives.
    Graphic* g = &graphic;
    return To<glm::vec4>(
        graphic, [g] { return g->Color(); }, [g](const glm::vec4& c) { g->SetColor(c); }, to, duration);
}

Tween Tween::Alpha(Graphic& graphic, float to, float duration)
{
    Graphic* g = &graphic;
    return To<float>(graphic, [g] { return g->Alpha(); }, [g](const float& a) { g->SetAlpha(a); }, to, duration);
}

Tween Tween::Alpha(CanvasGroup& group, float to, float duration)
{
    CanvasGroup* g = &group;
    return To<float>(group, [g] { return g->Alpha(); }, [g](const float& a) { g->SetAlpha(a); }, to, duration);
}

}  // namespace tess
