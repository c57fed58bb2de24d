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
    // of the swell (about one and a half times its mean speed), at the pixels it is drawn at now:
    // a small slow pulse needs a few a second, and one too fast for that is drawn at every frame.
    tess::Node* node = &GetNode();
    float amplitude = std::abs(m_fMaxScale - 1), duration = std::max(m_fDuration, 0.01f);
    auto rate = [node, amplitude, duration] {
        tess::Rect rect = node->WorldRect();
        float side = std::max(rect.width, rect.height) * tess::Text::RenderScale();
        float edgeSpeed = 1.6f * amplitude * side / 2 / duration;
        constexpr float kLeast = 12, kMost = 60;
        return std::clamp(2 * edgeSpeed, kLeast, kMost);
    };
    tess::Tween::Scale(GetNode(), m_fMaxScale, m_fDuration)
        .SetLoops(m_iLoopTimes, m_bYoyo ? tess::LoopType::Yoyo : tess::LoopType::Restart)
        .SetStepRate(rate);
}

}  // namespace Tessary2
