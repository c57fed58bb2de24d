/*
 * Carries a chosen level through generation and play and back to the main procedure.
 * ProcedureGenerateJigsawPuzzle has the pieces made and passes the level on in the owner's data;
 * ProcedureGame takes it out, opens the play screen and waits for the exit event. Coroutines and
 * events set flags, and the OnUpdate methods turn them into state changes. The generating
 * coroutines can outlive their entry, so after a wait they compare the generation number they
 * began with to m_generation and stop if it has moved on. Both procedures share the level's
 * temporary data, which is reset when the game procedure is left.
 */
#include "game/shell/procedures/ProcedureGame.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelTempData.h"
#include "game/data/PlayerRecords.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/monetization/ADMgr.h"
#include "game/platform/KWJni.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/popups/TaskManagerComponent.h"
#include "game/shell/procedures/ProcedureMain.h"

#include <cmath>

namespace Tessary2 {

namespace {

// Local clock time; only the difference between two readings is used.
int64_t NowMilliseconds() { return tess::DateTime::Now().Ticks() / tess::TimeSpan::kTicksPerMillisecond; }

DataManagerComponent::LevelTempData& Temp() { return GameEntry::DataManager->CurLevelTempData(); }

// Whether the simulated rise of an entry that is left stops at once; off, it runs on unseen.
constexpr const char* kCancelRunFakeProgressKey = "CancelRunFakeProgress";

}  // namespace

// -- generation --

void ProcedureGenerateJigsawPuzzle::ShowNoConnectionTips()
{
    if (GameEntry::UI)
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm,
                                OpenSmallDialogFormParam::Create(3, Loc::Get("NoConnection"), false, nullptr));
}

void ProcedureGenerateJigsawPuzzle::OnEnter(ProcedureOwner& owner)
{
    m_lGenerateStartTime = NowMilliseconds();
    // The level's picture, atlas and pieces are made now, over the page, the most the game holds:
    // forms closed and hidden in the pool (the last level's end and reward, the page's forms) go
    // at once, their sheets with them, where they would stay until idle for a minute, which a
    // level played through outlasts. The play screen, which opens next, stays.
    if (GameEntry::UI)
        GameEntry::UI->ReleaseHiddenInstances(
            UIExtension::GetUIFormAsset(EnumUIFormName(int(EnumUIForm::UIGameForm)).value_or("")));
    // The subscription and the cleared flag both come before LoadAssetAsync is started below,
    // because a generation that fails raises the cancel event itself.
    GameEntry::Event->Subscribe(CancelEnterGameEventArgs::EventId(),
                                {this, &ProcedureGenerateJigsawPuzzle::OnCancelEnterGame});
    m_bCancelEnterGame = false;
    m_levelData = owner.TryGetData<std::shared_ptr<LevelData>>("LevelData").value_or(nullptr);
    m_fromMain = owner.TryGetData<bool>("FromMain").value_or(false);
    owner.RemoveData("LevelData");
    auto& temp = Temp();
    m_iLevelGuideType = temp.LevelGuideType;
    // Boards are square, so this begins at 12 by 12; a board of 10 by 10 has 100 pieces and stays
    // below it.
    temp.IsRenderShadow = temp.PuzzlePieceCount >= 144;
    m_bIsGenerated = false;
    m_fCurrentFakeProgress = 0;
    m_bAtGenerateProcedure = true;
    // Makes coroutines of an earlier entry stale before the new one copies the number.
    ++m_generation;
    // Guide type 1 and the ContinueLastPlaying entrance go to generation without the simulated
    // rise. The template picture is used only for guide type 1 with 36 pieces.
    bool runFake = m_iLevelGuideType != 1 && temp.EntranceType != EnumEntranceType::ContinueLastPlaying;
    LoadAssetAsync(runFake, true, m_iLevelGuideType == 1 && temp.PuzzlePieceCount == 36).Detach();
}

void ProcedureGenerateJigsawPuzzle::ReportProgress(float progress)
{
    // Kept in the temporary data as well as sent, so code that reads it between two events finds
    // the latest value.
    Temp().PuzzleGenerationProgress = progress;
    GameEntry::Event->Fire(this, UpdateLoadingProgressEventArgs::Create(progress, {}));
}

tess::Task<> ProcedureGenerateJigsawPuzzle::LoadAssetAsync(bool runFakeProgress, bool allowIconGenerate,
                                                           bool useTemplateTexture)
{
    const int generation = m_generation;
    tess::Ref<tess::Object> self(this);
    if (runFakeProgress) {
        m_runFakeProgressCancellationTokenSource.emplace();
        tess::CancellationToken token = m_runFakeProgressCancellationTokenSource->Token();
        m_fCurrentFakeProgress = 0;
        while (m_bAtGenerateProcedure && m_fCurrentFakeProgress < MAX_FAKE_PROGRESS) {
            // Each frame adds the same share, so the rise takes about kFakeProgressFrames frames
            // and lasts longer when frames are slow.
            m_fCurrentFakeProgress += MAX_FAKE_PROGRESS / kFakeProgressFrames;
            ReportProgress(m_fCurrentFakeProgress);
            try {
                // The wait throws when OnLeave cancels the token. Returning from the handler also
                // skips the generation below, which must not start for an entry that has been
                // left.
                co_await tess::NextFrame(token);
            } catch (const tess::Error&) {
                co_return;
            }
            if (!self.Get() || generation != m_generation) co_return;
        }
    }
    if (m_bAtGenerateProcedure && m_levelData)
        Generate(m_levelData->PictureUniqueName, allowIconGenerate, useTemplateTexture).Detach();
}

// Starts a generation without the simulated rise. The procedure must have been entered, since
// Generate drops its result when m_bAtGenerateProcedure is false.
void ProcedureGenerateJigsawPuzzle::LoadAsset(const std::string& pictureUniqueName, bool allowIconGenerate,
                                              bool useTemplateTexture)
{
    Generate(pictureUniqueName, allowIconGenerate, useTemplateTexture).Detach();
}

tess::Task<> ProcedureGenerateJigsawPuzzle::Generate(std::string pictureUniqueName, bool allowIconGenerate,
                                                     bool useTemplateTexture)
{
    const int generation = m_generation;
    tess::Ref<tess::Object> self(this);
    // Asked after each wait before members or shared data are touched; the reference comes first,
    // as the other two tests read the object itself.
    auto current = [&] { return self.Get() && generation == m_generation && m_bAtGenerateProcedure; };
    auto* generator = GameEntry::JigsawPuzzleGenerator;
    // Read once before the wait, so the columns and the later choice of pieces rest on the same
    // count. 36 pieces give 6 columns and 144 give 12.
    const int pieces = Temp().PuzzlePieceCount;
    const int columns = static_cast<int>(std::sqrt(static_cast<double>(pieces)));
    bool ok = false;
    try {
        if (useTemplateTexture)
            ok = co_await generator->GenerateJigsawPuzzleWithLevelTemplateTexture(pictureUniqueName, columns);
        else
            ok = co_await generator->GenerateJigsawPuzzle(
                pictureUniqueName, columns, allowIconGenerate, [self, this, generation](float progress) {
                    // The generator may still report after the procedure was left, so the callback
                    // makes the same checks itself.
                    if (self.Get() && generation == m_generation && m_bAtGenerateProcedure) ReportProgress(progress);
                });
    } catch (const tess::Error& e) {
        // A cancelled generation is no error worth logging, but it leaves ok false and so takes
        // the failure path below if the entry is still current.
        if (e.Kind() != tess::ErrorKind::Cancelled) tess::Log::Exception(e, "ProcedureGenerateJigsawPuzzle");
    } catch (const std::exception& e) {
        tess::Log::Exception(e, "ProcedureGenerateJigsawPuzzle");
    }
    // Tested before the result, so a generation whose entry has been left ends silently, without a
    // cancel event or a dialog.
    if (!current()) co_return;
    if (!ok) {
        // A generation that fails would leave the player waiting for ever: the entry is cancelled
        // and the player told, unless the generator has already done both.
        auto* reporter = GameEntry::JigsawPuzzleGenerator;
        if (!m_bCancelEnterGame && !(reporter && reporter->FailureReported())) {
            // FireNow runs OnCancelEnterGame within this call, so the cancel flag is set before
            // the dialog opens, and the next OnUpdate goes back to the main procedure.
            GameEntry::Event->FireNow(this, CancelEnterGameEventArgs::Create(0, {}));
            if (GameEntry::UI)
                UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm,
                                        OpenSmallDialogFormParam::Create(3, Loc::Get("TryLater"), false, nullptr));
        }
        co_return;
    }
    ReportProgress(1);
    auto& temp = Temp();
    // The order decides: a continued level gets its saved pieces back even when a guide type is
    // set, and only a level that is neither continued nor a guide is shuffled.
    if (temp.IsContinueLevel)
        generator->RecoverJigsawPuzzlePieces(temp.PlayingLevelProgress.get());
    else if (m_iLevelGuideType == 2)
        generator->UseGuideJigsawPuzzlePieces(pieces);
    else if (m_iLevelGuideType == 1)
        generator->UseFinalPhaseGuideJigsawPuzzlePieces(pieces);
    else
        generator->RandomJigsawPuzzlePieces(false);
    // Full progress is reported a frame before m_bIsGenerated is set. The procedure can be left
    // during that frame, hence the second check.
    co_await tess::NextFrame();
    if (!current()) co_return;
    GameEntry::DataManager->GameDifficultyCacheInfo().CheckPuzzlePieceCount(pieces);
    m_bIsGenerated = true;
}

void ProcedureGenerateJigsawPuzzle::OnCancelEnterGame(tess::Object*, tess::GameEventArgs&)
{
    auto* data = GameEntry::DataManager;
    KTData::Event::Send(KTData::Event::level_start_forceback(
        data->TotalGameRound() + 2, m_levelData ? m_levelData->PictureUniqueName : std::string(), 0, true,
        data->CurLevelTempData().EntranceCategoryName));
    if (GameEntry::JigsawPuzzleGenerator) GameEntry::JigsawPuzzleGenerator->Clear();
    // Only a flag is set here; the change of state is left to OnUpdate and so stays outside the
    // event callback.
    m_bCancelEnterGame = true;
}

void ProcedureGenerateJigsawPuzzle::OnUpdate(ProcedureOwner& owner, float, float)
{
    // Tested before m_bIsGenerated, so a cancel wins even when the pieces were finished in the
    // same frame.
    if (m_bCancelEnterGame) {
        // True only when the main form does not exist, so the main procedure can tell this return
        // from one to a page that is still there.
        owner.SetData<bool>("IsLaunch", !UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIMainForm));
        ChangeState<ProcedureMain>(owner);
        return;
    }
    if (!m_bIsGenerated) return;
    // Counted from the entry, so the simulated rise is part of the elapsed time.
    Temp().GenerateElapsedTime = NowMilliseconds() - m_lGenerateStartTime;
    owner.SetData<std::shared_ptr<LevelData>>("LevelData", m_levelData);
    owner.SetData<bool>("FromMain", m_fromMain);
    ChangeState<ProcedureGame>(owner);
}

void ProcedureGenerateJigsawPuzzle::OnLeave(ProcedureOwner&, bool)
{
    if (GameEntry::Event)
        GameEntry::Event->Unsubscribe(CancelEnterGameEventArgs::EventId(),
                                      {this, &ProcedureGenerateJigsawPuzzle::OnCancelEnterGame});
    // With the setting off, the token stays uncancelled; the number raised below then ends the
    // rise when its next frame comes.
    if (m_runFakeProgressCancellationTokenSource &&
        RoAppConfig::GetGameFunctionSettingBool(kCancelRunFakeProgressKey, true)) {
        m_runFakeProgressCancellationTokenSource->Cancel();
        m_runFakeProgressCancellationTokenSource.reset();
    }
    m_bAtGenerateProcedure = false;
    ++m_generation;
}

// -- the level being played --

void ProcedureGame::OnEnter(ProcedureOwner& owner)
{
    auto* data = GameEntry::DataManager;
    Utilities::SetMultiTouchEnabled(true);
    // Counted at entry, so a level that is left unfinished counts as a round too.
    data->SetTotalGameRound(data->TotalGameRound() + 1);
    m_bIsExitGame = false;
    m_bIsWin = false;
    m_openSelectLevelFormParam.reset();
    auto level = owner.TryGetData<std::shared_ptr<LevelData>>("LevelData").value_or(nullptr);
    bool fromMain = owner.TryGetData<bool>("FromMain").value_or(false);
    owner.RemoveData("LevelData");
    GameEntry::Event->Subscribe(ExitGameEventArgs::EventId(), {this, &ProcedureGame::OnExitGame});
    auto& temp = Temp();
    temp.PuzzleGenerationProgress = 1;
    temp.IsEnteringGame = false;
    temp.CreatePieceStateList();
    if (KWJni::IsTestOn("test") && data->ShowPieceIndex) temp.ShowPuzzlePieceIndex = true;
    // Without a level the game counts as a standard one, and the date keeps its default.
    m_bIsDailyPuzzlesLevel = level && level->IsDailyPuzzlesLevel;
    m_levelDisplayDate = level ? level->DisplayDate : tess::DateTime{};
    // Entering one kind of level ends the winning streak of the other, whatever the outcome: a
    // daily level clears the standard count, a standard level the challenge count.
    if (m_bIsDailyPuzzlesLevel) {
        data->SetLaseEnterLaseDailyPuzzleDateTime(tess::DateTime::Today());
        data->SetConsecutiveStandardWinCount(0);
    } else {
        data->SetConsecutiveChallengeWinCount(0);
    }
    ADMgr::S().SendQuery();
    if (UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIExitForm))
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIExitForm);
    using Anim = VexoFormEx::AnimType;
    // The first match wins: guide type 1 has no animation even when entered from the main page,
    // and the fade needs both an entry from elsewhere and an open phase test.
    Anim anim = temp.LevelGuideType == 1  ? Anim::None
                : fromMain                ? Anim::RightToLeft
                : data->IsPhaseTestOpen() ? Anim::Fade
                                          : Anim::RightToLeft;
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGameForm, OpenGameFormParam::Create(level, anim));
    // The streak belongs to one piece count: going from 100 to 144 pieces clears it, while
    // entering 100 again keeps it.
    if (data->LastEnterDifficulty() != temp.PuzzlePieceCount) {
        data->SetConsecutiveWinCountSameDifficulty(0);
        data->SetLastEnterDifficulty(temp.PuzzlePieceCount);
    }
}

void ProcedureGame::OnExitGame(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<ExitGameEventArgs&>(e);
    // Moved out of the event, so the member is the only holder from here on. When it is null, the
    // player returns to the main page, which is what IsReturnToMainPage tells the tasks.
    m_openSelectLevelFormParam = std::move(args.OpenSelectLevelFormParam);
    m_bIsExitGame = true;
    m_bIsWin = args.IsWin;
    auto info = std::make_unique<ExitGameInfo>();
    info->IsWin = args.IsWin;
    info->LevelData = Temp().PlayingLevelData;
    info->IsReturnToMainPage = !m_openSelectLevelFormParam;
    // Run at the exit event and not in OnLeave, while the temporary data still holds the level
    // that was played.
    if (GameEntry::TaskManager)
        GameEntry::TaskManager->RunSyncTasks(EnumTaskType::ProcessExitGameData, tess::UserData(std::move(info)));
}

void ProcedureGame::OnUpdate(ProcedureOwner& owner, float, float)
{
    if (!m_bIsExitGame) return;
    owner.SetData<bool>("IsLaunch", false);
    ChangeState<ProcedureMain>(owner);
}

void ProcedureGame::OnLeave(ProcedureOwner& owner, bool isShutdown)
{
    auto* data = GameEntry::DataManager;
    if (GameEntry::Event)
        GameEntry::Event->Unsubscribe(ExitGameEventArgs::EventId(), {this, &ProcedureGame::OnExitGame});
    if (!data) return;
    // Rounded to whole minutes, with halves going to the even number in the default rounding mode:
    // 29 seconds add 0, 90 seconds add 2 and 150 seconds also add 2.
    int minutes = static_cast<int>(std::nearbyint(TimeInProcedure(owner) / 60.0));
    data->Player().SetMindfulTime(data->Player().MindfulTime() + minutes);
    if (GameEntry::Setting) GameEntry::Setting->Save();
    // Comes after the exit tasks have had the level; later code can no longer read it from here.
    data->CurLevelTempData().Reset();
    if (GameEntry::JigsawPuzzleGenerator) GameEntry::JigsawPuzzleGenerator->LetGoOfLevel();
    // The forms of a level's end, closed by now, hold the reward sheet (its rays and shine): they
    // go with it as the level is left, before the page it leaves for takes its pictures again,
    // where they stayed until the next level's start let them go (or the pool's minute). Each is
    // made anew at its next showing, as it was once that start had let it go.
    if (GameEntry::UI && !isShutdown)
        for (EnumUIForm form : {EnumUIForm::UIGameFinishedForm, EnumUIForm::UIFlyCoinForm,
                                EnumUIForm::UIFrameDisplayForm, EnumUIForm::UIGamePlayingRewardForm})
            GameEntry::UI->ReleaseHiddenInstancesOf(
                UIExtension::GetUIFormAsset(EnumUIFormName(int(form)).value_or("")));
    // The coroutine goes on after this procedure has been left, so it gets what it needs by value
    // and uses no members. On shutdown no further form is opened.
    if (!isShutdown)
        OpenNextForm(std::move(m_openSelectLevelFormParam), m_bIsDailyPuzzlesLevel, m_levelDisplayDate).Detach();
    // On shutdown the parameter was not handed on, so it is released here.
    m_openSelectLevelFormParam.reset();
}

tess::Task<> ProcedureGame::OpenNextForm(std::unique_ptr<OpenSelectLevelFormParam> selectLevel, bool isDailyPuzzle,
                                         tess::DateTime displayDate)
{
    using Anim = VexoFormEx::AnimType;
    if (const bool toSelectLevel = selectLevel != nullptr; toSelectLevel) {
        // The next form is awaited before the play screen closes, so there is no moment without
        // either; the same order holds for the main page below.
        co_await UIExtension::OpenUIFormAsync(GameEntry::UI, EnumUIForm::UISelectLevelForm,
                                              tess::UserData(std::move(selectLevel)));
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIGameForm, tess::UserData::Value(Anim::RightToLeft));
    } else {
        co_await UIExtension::OpenUIFormAsync(GameEntry::UI, EnumUIForm::UIMainForm, {});
        UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UIGameForm, tess::UserData::Value(Anim::LeftToRight));
        if (isDailyPuzzle) {
            // The jump is sent only when another child is selected, and ahead of the month event,
            // which carries the date of the level just played.
            if (GameEntry::DataManager->MainViewSelectIndex != 1)
                GameEntry::Event->Fire(nullptr, MainViewJumpChildEventArgs::Create(1));
            GameEntry::Event->Fire(nullptr, DailyViewJumpToMonthEventArgs::Create(displayDate, true));
        }
    }
    // Sent on both paths and only after the new form has opened, so that form can already receive
    // it.
    GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
}

}  // namespace Tessary2
