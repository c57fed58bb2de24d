// Opens the chain: the build info, the language, the sound groups from the player's settings.
#pragma once

#include "game/shell/procedures/ProcedureBase.h"

namespace Tessary2 {

class ProcedureLaunch final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnDestroy(ProcedureOwner& owner) override;
};

// Chooses where the resources come from: the package, or a server's newer version.
class ProcedureSplash final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

protected:
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace Tessary2
