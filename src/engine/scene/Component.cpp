/*
 * Switches a component on and off and ends its life, keeping the hooks paired with its
 * registration for updates in the scene. The flags m_created and m_enabledCalled record which
 * hooks have run, so OnCreate runs once here and OnEnable and OnDisable alternate. Hooks run from
 * SetEnabled just when the node is active in the scene; otherwise the flag alone changes.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace tess {

double Component::NextUpdate() const { return Time::kEveryFrame; }

Component::~Component() { EndLife(); }

bool Component::ActiveAndEnabled() const { return m_enabled && m_node && m_node->ActiveInScene() && !m_destroyQueued; }

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Even under an inactive parent: what the node's ancestors kept of it no longer holds.
    if (m_node) m_node->ForgetSummaries();
    if (!m_node || !m_node->ActiveInScene() || m_destroyQueued) return;
    Scene* scene = m_node->GetScene();
    try {
        if (enabled && !m_enabledCalled) {
            if (!m_created) {
                m_created = true;
                OnCreate();
            }
            // Set before the hook, so that if OnEnable throws, a later disable still calls
            // OnDisable. After such a throw the start and update registration below are skipped.
            m_enabledCalled = true;
            OnEnable();
            if (scene) {
                scene->QueueStart(this);
                if (WantsUpdate()) scene->RegisterUpdate(this);
            }
        } else if (!enabled && m_enabledCalled) {
            m_enabledCalled = false;
            // Comes before the hook, so a throw from OnDisable cannot leave the component
            // registered for updates.
            if (scene) scene->UnregisterUpdate(this);
            OnDisable();
        }
    } catch (const std::exception& e) {
        Log::Exception(e, (m_typeName.empty() ? std::string("Component") : m_typeName) + ".SetEnabled");
    }
    m_node->MarkVisualDirty();
}

void Component::Destroy()
{
    if (m_destroyQueued) return;
    if (m_node && m_node->GetScene()) {
        m_node->GetScene()->QueueDestroy(this);
    } else {
        // Without a scene there is no queue to wait in, so life ends at once. The flag is set
        // first, which makes a Destroy called from within EndLife return early.
        m_destroyQueued = true;
        if (m_node) m_node->ForgetSummaries();
        EndLife();
    }
}

}  // namespace tess
