#include "game/menus/widgets/ScaleYoyo.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"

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
    tess::Tween::Scale(GetNode(), m_fMaxScale, m_fDuration)
        .SetLoops(m_iLoopTimes, m_bYoyo ? tess::LoopType::Yoyo : tess::LoopType::Restart);
}

}  // namespace Tessary2
