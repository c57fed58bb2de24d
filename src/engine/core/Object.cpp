#include "engine/core/Object.h"

#include "engine/core/Task.h"

namespace tess {

Object::Object() : m_life(std::make_shared<LifeToken>()) {}

Object::~Object() { EndLife(); }

void Object::EndLife()
{
    if (!m_life->alive) return;
    m_life->alive = false;
    // Killing destroys frames, whose promises take themselves off this list.
    while (!m_life->boundTasks.empty()) {
        auto* promise = m_life->boundTasks.back();
        detail::Kill(*promise);
    }
}

}  // namespace tess
