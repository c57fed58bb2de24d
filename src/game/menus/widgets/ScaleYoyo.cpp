#include "game/menus/widgets/ScaleYoyo.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace Tessary2 {

bool ScaleYoyo::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "maxScale")
        m_fMaxScale = tess::ParseFloat(value);
    else if (name == "duration")
        m_fDuration = tess::ParseFloat(value);
    else if (name == "loops")
        m_iLoopTimes = tess::ParseInt(value);
    else if (name == "yoyo")
        m_bYoyo = tess::ParseBool(value);
    else
        return false;
    return true;
}

void ScaleYoyo::OnStart()
{
    // A picture each time the element's edge has moved about half a pixel, at the fastest point
    // of the swell (about one and a half times its mean speed): a small slow pulse needs a few a
    // second, and one too fast for that is drawn at every frame.
    tess::Rect rect = GetNode().WorldRect();
    float side = std::max(rect.width, rect.height) * tess::Text::RenderScale();
    float edgeSpeed = 1.6f * std::abs(m_fMaxScale - 1) * side / 2 / std::max(m_fDuration, 0.01f);
    constexpr float kLeast = 12, kMost = 60;
    tess::Tween::Scale(GetNode(), m_fMaxScale, m_fDuration)
        .SetLoops(m_iLoopTimes, m_bYoyo ? tess::LoopType::Yoyo : tess::LoopType::Restart)
        .SetStepRate(std::clamp(2 * edgeSpeed, kLeast, kMost));
}

}  // namespace Tessary2
