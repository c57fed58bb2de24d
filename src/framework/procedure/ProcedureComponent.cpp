/*
 * Ties the state machine to the component's hooks: start launches a coroutine that enters the
 * entrance procedure, updates drive it and destruction ends it.
 */
#include "framework/procedure/ProcedureComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace tess {

ProcedureComponent::ProcedureComponent() : m_fsm("Procedure") {}

void ProcedureComponent::OnStart() { m_starting = EnterAtEndOfFirstFrame(); }

Task<> ProcedureComponent::EnterAtEndOfFirstFrame()
{
    co_await EndOfFrame();
    // `typeid(void)` is the member's initial value: no entrance was set.
    if (m_entrance == typeid(void)) Throw(ErrorKind::Framework, "ProcedureComponent", "Entrance procedure is invalid.");
    m_fsm.Start(m_entrance);
}

void ProcedureComponent::OnUpdate(float dt) { m_fsm.Update(dt, Time::RealDelta()); }

void ProcedureComponent::OnDestroy() { m_fsm.Shutdown(); }

}  // namespace tess
