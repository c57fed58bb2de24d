#include "engine/core/Object.h"

#include "engine/core/Task.h"

namespace tess {

Object::Object() : m_life(std::make_shared<LifeToken>()) {}

Object::~Object() { EndLife(); }

void Object::CancelTasks() { detail::KillAll(m_life->boundTasks, true); }

void Object::EndLife()
{
    if (!m_life->alive) return;
    m_life->alive = false;
    detail::KillAll(m_life->boundTasks);
}

}  // namespace tess
