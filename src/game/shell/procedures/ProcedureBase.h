// The base of every game procedure. `UseNativeDialog` tells the dialog shortcut what to do: true
// answers a requested dialog at once as confirmed; the main procedure shows its own dialogs.
#pragma once

#include "engine/core/Time.h"
#include "framework/procedure/Fsm.h"

namespace Tessary2 {

using tess::ProcedureOwner;

class ProcedureBase : public tess::ProcedureBase {
public:
    virtual bool UseNativeDialog() const = 0;

protected:
    // Seconds spent in the current procedure (game time).
    static float TimeInProcedure(const ProcedureOwner& owner) { return owner.CurrentStateTime(); }
};

// Registers every procedure of the game with the machine and makes the launch the entrance.
void AddGameProcedures();

}  // namespace Tessary2
