// The puzzle loop after the main page: the generation of the chosen level (a simulated rise of
// the loading progress, then the pieces and the tray order) and the level being played, which
// hands back to the main page, or to the level list it was entered from, when the player leaves.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/foundation/FormParams.h"
#include "game/shell/procedures/ProcedureBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tess {
class GameEventArgs;
}

namespace Tessary2 {

class LevelData;

class ProcedureGenerateJigsawPuzzle final : public ProcedureBase {
public:
    static constexpr float MAX_FAKE_PROGRESS = 0.7f;
    static constexpr int kFakeProgressFrames = 120;

    bool UseNativeDialog() const override { return true; }

    // A 3-second toast saying there is no connection.
    static void ShowNoConnectionTips();
    // The generation routine at once, without the simulated rise.
    void LoadAsset(const std::string& pictureUniqueName, bool allowIconGenerate, bool useTemplateTexture);

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    tess::Task<> LoadAssetAsync(bool runFakeProgress, bool allowIconGenerate, bool useTemplateTexture);
    tess::Task<> Generate(std::string pictureUniqueName, bool allowIconGenerate, bool useTemplateTexture);
    void ReportProgress(float progress);
    void OnCancelEnterGame(tess::Object* sender, tess::GameEventArgs& e);

    bool m_bCancelEnterGame = false;
    bool m_bIsGenerated = false;
    std::shared_ptr<LevelData> m_levelData;
    int m_iLevelGuideType = 0;
    int64_t m_lGenerateStartTime = 0;
    float m_fCurrentFakeProgress = 0;
    bool m_bAtGenerateProcedure = false;
    bool m_fromMain = false;
    // Bumped at every entry, so that a routine of an earlier entry stops at its next wait.
    int m_generation = 0;
    std::optional<tess::CancellationSource> m_runFakeProgressCancellationTokenSource;
};

class ProcedureGame final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    // Once the level is left: its update leaves the procedure.
    double NextUpdate() const override { return m_bIsExitGame ? tess::Time::kEveryFrame : tess::Time::kNever; }
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnExitGame(tess::Object* sender, tess::GameEventArgs& e);
    static tess::Task<> OpenNextForm(std::unique_ptr<OpenSelectLevelFormParam> selectLevel, bool isDailyPuzzle,
                                     tess::DateTime displayDate);

    bool m_bIsExitGame = false;
    bool m_bIsWin = false;
    std::unique_ptr<OpenSelectLevelFormParam> m_openSelectLevelFormParam;
    bool m_bIsDailyPuzzlesLevel = false;
    tess::DateTime m_levelDisplayDate;
};

}  // namespace Tessary2
