#include "game/shell/procedures/ProcedureMain.h"

#include "engine/core/Log.h"
#include "engine/ui/input/EventSystem.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelTempData.h"
#include "game/data/ReDownloadComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/menus/debug/UIDebugForm.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/monetization/ADMgr.h"
#include "game/monetization/VLAd.h"
#include "game/platform/KWJni.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/TasksMgrComponent.h"
#include "game/shell/popups/TaskManagerComponent.h"
#include "game/shell/procedures/ProcedureGame.h"

namespace Tessary2 {

void ProcedureMain::OnEnter(ProcedureOwner& owner)
{
    m_isEnterGame = false;
    Utilities::SetMultiTouchEnabled(false);
    if (KWJni::IsTestOn("test") && GameEntry::BuiltinData)
        if (UIDebugForm* debug = GameEntry::BuiltinData->GetUIDebugForm()) debug->GetNode().SetActive(true);
    if (GameEntry::LevelData) GameEntry::LevelData->ProcessAllLevelResourceData(false);
    GameEntry::Event->Subscribe(EnterGameEventArgs::EventId(), {this, &ProcedureMain::OnEnterGame});
    bool isLaunch = owner.TryGetData<bool>("IsLaunch").value_or(false);
    owner.RemoveData("IsLaunch");
    if (GameEntry::DataManager) GameEntry::DataManager->CurLevelTempData().Reset();
    if (isLaunch) {
        OpenMainFormAtLaunch().Detach();
        if (GameEntry::TaskMgr) GameEntry::TaskMgr->ShowAppLaunchNotification();
    } else if (GameEntry::TaskMgr) {
        GameEntry::TaskMgr->ShowBackToHomeNotification([] {});
    }
    auto& ads = ADMgr::S();
    if (ads.AskForABanner(kMainBannerPlacement, false))
        ads.ShowBanner(kMainBannerPlacement);
    else
        ads.HideBanner();
    // A first launch that ran without the resource server asks it again in the background, when
    // the data allows a first-launch connection.
    auto* data = GameEntry::DataManager;
    if (data && data->AppLaunchCount() == 1 && GameEntry::Resource &&
        GameEntry::Resource->RemoteVersionRequestFailed() && data->GetIsFirstLaunchAddConnection() &&
        GameEntry::ReDownload) {
        if (KWJni::IsTestOn("test")) KWJni::Toast("开始刷新资源列表");
        GameEntry::ReDownload->SubscribeEvents();
        GameEntry::ReDownload->StartReDownloadVersion();
    }
    ads.SendQuery();
}

tess::Task<> ProcedureMain::OpenMainFormAtLaunch()
{
    tess::UIForm* form =
        co_await UIExtension::OpenUIFormAsync(GameEntry::UI, EnumUIForm::UIMainForm, tess::UserData::Value(true));
    if (!form) co_return;
    GameEntry::Event->Fire(this, ShowMainFormBlockerEventArgs::Create(true));
    co_await tess::Delay(kSplashDelaySeconds);
    UISplashForm* splash = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetUISplashForm() : nullptr;
    tess::Ref<tess::Object> self(this);
    if (splash) {
        splash->PlaySplashAnim([self, this] {
            if (self.Get()) StartTasksStream().Detach();
        });
    } else {
        StartTasksStream().Detach();
    }
    VLAd::Launch();
}

tess::Task<> ProcedureMain::StartTasksStream()
{
    CancelTasksStream();
    m_taskCancellationTokenSource.emplace();
    tess::CancellationToken token = m_taskCancellationTokenSource->Token();
    if (auto* tasks = GameEntry::TaskManager) {
        tasks->RunSyncTasks(EnumTaskType::EnterProcedureMainData, {});
        try {
            co_await tasks->RunAsyncTasks(EnumTaskType::LaunchToProcedureMain, token, tess::UserData::Value(true));
        } catch (const tess::Error& e) {
            // The main page takes input again whatever a popup did.
            if (e.Kind() != tess::ErrorKind::Cancelled) tess::Log::Exception(e, "ProcedureMain.StartTasksStream");
        } catch (const std::exception& e) {
            tess::Log::Exception(e, "ProcedureMain.StartTasksStream");
        }
    }
    if (GameEntry::Event) GameEntry::Event->Fire(this, ShowMainFormBlockerEventArgs::Create(false));
}

void ProcedureMain::CancelTasksStream()
{
    if (!m_taskCancellationTokenSource) return;
    m_taskCancellationTokenSource->Cancel();
    m_taskCancellationTokenSource.reset();
}

void ProcedureMain::OnEnterGame(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<EnterGameEventArgs&>(e);
    m_isEnterGame = true;
    m_enterLevelData = args.LevelData;
    m_fromMain = args.FromMain;
}

void ProcedureMain::OnUpdate(ProcedureOwner& owner, float, float)
{
    if (!m_isEnterGame) return;
    m_isEnterGame = false;
    owner.SetData<std::shared_ptr<LevelData>>("LevelData", m_enterLevelData);
    owner.SetData<bool>("FromMain", m_fromMain);
    m_enterLevelData.reset();
    if (auto* data = GameEntry::DataManager)
        data->CurLevelTempData().LevelGuideType = data->TotalGameRound() > 0 && data->GetGuideStep() == 1 ? 2 : 0;
    ChangeState<ProcedureGenerateJigsawPuzzle>(owner);
}

void ProcedureMain::OnLeave(ProcedureOwner&, bool)
{
    if (GameEntry::Event)
        GameEntry::Event->Unsubscribe(EnterGameEventArgs::EventId(), {this, &ProcedureMain::OnEnterGame});
    CancelTasksStream();
}

void ProcedureMain::OnDestroy(ProcedureOwner&) { CancelTasksStream(); }

}  // namespace Tessary2
