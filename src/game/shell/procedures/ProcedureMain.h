// The main page: opens the main form at launch, runs the launch popups after the splash overlay
// has played, and hands a chosen level to the puzzle loop.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/shell/procedures/ProcedureBase.h"

#include <memory>
#include <optional>

namespace tess {
class GameEventArgs;
}

namespace Tessary2 {

class LevelData;

class ProcedureMain final : public ProcedureBase {
public:
    static constexpr float kSplashDelaySeconds = 0.3f;
    static constexpr int kMainBannerPlacement = 1;

    bool UseNativeDialog() const override { return false; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    // Once a level is entered: its update goes on to the generation.
    double NextUpdate() const override { return m_isEnterGame ? tess::Time::kEveryFrame : tess::Time::kNever; }
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;
    void OnDestroy(ProcedureOwner& owner) override;

private:
    tess::Task<> OpenMainFormAtLaunch();
    tess::Task<> StartTasksStream();
    void CancelTasksStream();
    void OnEnterGame(tess::Object* sender, tess::GameEventArgs& e);

    bool m_isEnterGame = false;
    std::shared_ptr<LevelData> m_enterLevelData;
    bool m_fromMain = false;
    std::optional<tess::CancellationSource> m_taskCancellationTokenSource;
};

}  // namespace Tessary2
