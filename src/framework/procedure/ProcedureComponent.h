// Runs the game's procedures. The game adds its procedures and names the entrance one before the
// component starts; the entrance procedure is entered at the end of the first frame, after every
// component's start hook of that frame. Destroying the component shuts the machine down.
#pragma once

#include "framework/base/FrameworkComponent.h"
#include "framework/procedure/Fsm.h"

#include "engine/core/Task.h"

#include <typeindex>

namespace tess {

class ProcedureComponent final : public FrameworkComponent {
public:
    ProcedureComponent();

    void AddProcedure(std::unique_ptr<ProcedureBase> procedure) { m_fsm.AddState(std::move(procedure)); }
    template <class T> void SetEntranceProcedure() { m_entrance = typeid(T); }

    ProcedureBase* CurrentProcedure() const { return m_fsm.CurrentState(); }
    float CurrentProcedureTime() const { return m_fsm.CurrentStateTime(); }

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override { return m_fsm.NextUpdate(); }

private:
    Task<> EnterAtEndOfFirstFrame();

    Fsm m_fsm;
    std::type_index m_entrance = typeid(void);
    Task<> m_starting;
};

}  // namespace tess
