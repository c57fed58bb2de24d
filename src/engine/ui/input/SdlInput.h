// Feeds the window's SDL events to an event system: the left mouse button as touch 0 (mouse
// events that SDL makes up from touches are dropped, the touches themselves come as fingers),
// the wheel in notches, Escape and the Android back key as the back key, keys and text for the
// selected field.
#pragma once

#include "engine/ui/input/EventSystem.h"

#include <functional>
#include <glm/glm.hpp>

union SDL_Event;

namespace tess {

class SdlInput {
public:
    // Window points (origin top-left, y down) to canvas units.
    using PointMapper = std::function<glm::vec2(glm::vec2 windowPoint)>;
    // `windowSize` answers the window's size in points: SDL gives touches as fractions of it.
    SdlInput(EventSystem& input, PointMapper map, std::function<glm::vec2()> windowSize);

    // True when the event was input and went to the event system.
    bool Handle(const SDL_Event& event);

private:
    EventSystem& m_input;
    PointMapper m_map;
    std::function<glm::vec2()> m_windowSize;
    glm::vec2 m_mouse{0, 0};  // the last pointer position, canvas units, for the wheel
};

}  // namespace tess
