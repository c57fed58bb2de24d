// Game time that passed in frames the loop slept through. A component that adds up its frames'
// steps (a pause between sweeps, a count-down) adds this too, and may then let the loop sleep
// until its count runs out.
#pragma once

#include "engine/core/Time.h"

#include <algorithm>

namespace tess {

class SleptTime {
public:
    // The game seconds slept through since the last call (or since it was made).
    float Take()
    {
        double skipped = Time::SkippedGameTime();
        auto slept = static_cast<float>(std::max(0.0, skipped - m_seen));
        m_seen = skipped;
        return slept;
    }

private:
    double m_seen = Time::SkippedGameTime();
};

}  // namespace tess
