/*
 * Hands one instance of each game procedure to the framework's procedure component and names the
 * launch as the starting point.
 */
#include "game/shell/procedures/ProcedureBase.h"

#include "framework/base/FrameworkComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/shell/procedures/ProcedureCheckVersion.h"
#include "game/shell/procedures/ProcedureGame.h"
#include "game/shell/procedures/ProcedureLaunch.h"
#include "game/shell/procedures/ProcedureMain.h"
#include "game/shell/procedures/ProcedurePreload.h"
#include "game/shell/procedures/ProcedureResources.h"

#include <memory>

namespace Tessary2 {

void AddGameProcedures()
{
    auto* procedures = tess::Framework::Get<tess::ProcedureComponent>();
    // Without the component nothing is registered and no entrance is set.
    if (!procedures) return;
    // The unique pointers pass ownership to the component. Procedures name their successor by
    // type, as in ChangeState<ProcedureMain>, so a new procedure needs its own instance added here
    // before another one can move on to it.
    procedures->AddProcedure(std::make_unique<ProcedureLaunch>());
    procedures->AddProcedure(std::make_unique<ProcedureSplash>());
    procedures->AddProcedure(std::make_unique<ProcedureCheckVersion>());
    procedures->AddProcedure(std::make_unique<ProcedureCheckVersionFailure>());
    procedures->AddProcedure(std::make_unique<ProcedureUpdateVersion>());
    procedures->AddProcedure(std::make_unique<ProcedureVerifyResources>());
    procedures->AddProcedure(std::make_unique<ProcedureCheckResources>());
    procedures->AddProcedure(std::make_unique<ProcedureUpdateResources>());
    procedures->AddProcedure(std::make_unique<ProcedureInitResources>());
    procedures->AddProcedure(std::make_unique<ProcedurePreload>());
    procedures->AddProcedure(std::make_unique<ProcedureSyncCloudBackup>());
    procedures->AddProcedure(std::make_unique<ProcedureInitData>());
    procedures->AddProcedure(std::make_unique<ProcedureMain>());
    procedures->AddProcedure(std::make_unique<ProcedureGenerateJigsawPuzzle>());
    procedures->AddProcedure(std::make_unique<ProcedureGame>());
    // The entrance is named by type too, and comes last, when its instance has already been added.
    procedures->SetEntranceProcedure<ProcedureLaunch>();
}

}  // namespace Tessary2
