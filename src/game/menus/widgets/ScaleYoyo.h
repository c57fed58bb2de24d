// An endless (or `loops` times) scale pulse of its element, from when it starts; `maxScale`,
// `duration` and `yoyo` shape it.
#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace Tessary2 {

class ScaleYoyo final : public tess::Component {
public:
    float m_fMaxScale = 1.1f;
    float m_fDuration = 0.5f;
    int m_iLoopTimes = -1;
    bool m_bYoyo = true;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
};

}  // namespace Tessary2
