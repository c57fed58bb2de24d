/*
 * Switches the main page between its tabs and runs the popups due when the page comes back. Tab
 * presses, jump events and the opening all end in OnClickToggleButton, which stores the index in
 * the data manager and then tells every button and view part whether it is the chosen one. A pause
 * sets a flag, which the next resume reads to choose the slide and start the popup task. That task
 * raises and lowers the blocker by events that come back through OnShowBlocker; closing or
 * destroying the form cancels it.
 */
#include "game/menus/main/UIMainForm.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Image.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/menus/MenuKit.h"
#include "game/menus/UIBaseViewPart.h"
#include "game/menus/main/MainToggleButton.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"
#include "game/shell/popups/MainPageTasks.h"
#include "game/shell/popups/TaskManagerComponent.h"

namespace Tessary2 {

namespace {
// The order is the tab number. A part's place in m_viewParts is later compared with the tab index,
// so all four views must be found for the two to agree.
constexpr const char* kViewNames[UIMainForm::kTabCount] = {"Views/Library", "Views/Daily", "Views/Categories",
                                                           "Views/MyPuzzles"};
constexpr float kBackBlock = 0.5f;
constexpr float kTestBlockerAlpha = 0.1f;
}  // namespace

void UIMainForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& root = GetNode();
    for (int i = 0; i < kTabCount; ++i) {
        if (tess::Node* view = root.Find(kViewNames[i]))
            if (auto* part = view->GetComponent<UIBaseViewPart>()) m_viewParts.push_back(part);
        if (auto* button = MenuKit::Find<MainToggleButton>(root, "Tab" + std::to_string(i))) {
            m_toggleButtons.push_back(button);
            button->onClick().Add(*this, [this, i] { OnTabPressed(i); });
        }
    }
    for (UIBaseViewPart* part : m_viewParts) part->OnInit();
    m_goBlocker = root.Find("Blocker");
    if (m_goBlocker) {
        m_imageBlocker = m_goBlocker->GetComponent<tess::Image>();
        m_buttonBlocker = m_goBlocker->GetComponent<tess::Button>();
        m_goBlocker->SetActive(false);
    }
    m_goDailyBonusGuideBox = root.FindDeep("DailyBonusGuideBox");
    Subscribe(ShowMainFormBlockerEventArgs::EventId(), {this, &UIMainForm::OnShowBlocker});
    Subscribe(RefreshDailyBonusGuideStateEventArgs::EventId(), {this, &UIMainForm::OnOpenBonusGuideFormEvent});
    if (m_imageBlocker) {
        // Only the alpha depends on the test switch; the blocker is raised and lowered in the same
        // way with either value.
        bool visible = tess::Preferences::GetInt("ShowBlocker", 0) == 1 && KWJni::IsTestOn("test");
        glm::vec4 c = m_imageBlocker->Color();
        c.a = visible ? kTestBlockerAlpha : 0;
        m_imageBlocker->SetColor(c);
    }
    if (m_buttonBlocker) m_buttonBlocker->onClick.Add(this, &UIMainForm::OnClickBlocker);
}

void UIMainForm::OnOpen(const tess::UserData& userData)
{
    const bool* launch = userData.ValueAs<bool>();
    bool isLaunch = launch && *launch;
    AnimType type = isLaunch ? AnimType::None : AnimType::LeftToRight;
    // Set before the base class opens, so that its opening step finds the way in already chosen.
    m_openAnimType = type;
    m_resumeAnimType = type;
    VexoFormEx::OnOpen(userData);
    for (UIBaseViewPart* part : m_viewParts) part->OnOpen();
    OnClickToggleButton(0, isLaunch);
    Subscribe(MainViewJumpChildEventArgs::EventId(), {this, &UIMainForm::OnJumpChildView});
    if (GameEntry::DataManager)
        MenuKit::SetActive(m_goDailyBonusGuideBox, GameEntry::DataManager->DailyBonusData().BonusGuidStep() == 1);
    m_bIsPaused = false;
}

void UIMainForm::OnClickToggleButton(int index, bool isLaunch)
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (data && index == 0 && !isLaunch) OfferTodaysGift();
    if (data && index == 2) {
        auto& bonus = data->DailyBonusData();
        if (bonus.BonusGuidStep() == 1) bonus.SetBonusGuidStep(2);
        MenuKit::SetActive(m_goDailyBonusGuideBox, false);
    }
    // Stored before the parts are shown, so that code run from a part's Show reads the new index.
    if (data) data->MainViewSelectIndex = index;
    for (size_t i = 0; i < m_toggleButtons.size(); ++i) m_toggleButtons[i]->SetSelected(int(i) == index);
    for (size_t i = 0; i < m_viewParts.size(); ++i) m_viewParts[i]->Show(int(i) == index);
}

// The caller must have checked DataManager, which is used here without a test. While the daily
// bonus is open the daily gift is not considered, even when the bonus is not due.
void UIMainForm::OfferTodaysGift()
{
    TaskManagerComponent* tasks = GameEntry::TaskManager;
    if (!tasks) return;
    if (GameEntry::DataManager->DailyBonusData().IsOpen()) {
        if (tasks->GetTaskBehaviour<TaskDailyBonus>() && TaskDailyBonus::NeedShowDailyReward())
            MenuKit::OpenForm(EnumUIForm::UIDailyBonusForm, OpenDailyBonusFormParam::Create(true));
    } else if (tasks->GetTaskBehaviour<TaskDailyReward>() && TaskDailyReward::NeedShowDailyReward()) {
        MenuKit::OpenForm(EnumUIForm::UIDailyRewardsForm, OpenDailyRewardFormParam::Create({}));
    }
}

// A press on the current tab still blocks input and plays the sound, but neither switches the page
// nor sends the analytics event.
void UIMainForm::OnTabPressed(int index)
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::PlayButtonSound();
    if (GameEntry::DataManager && index == GameEntry::DataManager->MainViewSelectIndex) return;
    OnClickToggleButton(index, false);
    KTData::Event::Send(KTData::Event::button_click(GetPrePageName(), MainBarButtonNames[index], 0));
}

// An index outside the tabs, or no data manager, counts as the library.
std::string UIMainForm::GetPrePageName() const
{
    int index = GameEntry::DataManager ? GameEntry::DataManager->MainViewSelectIndex : 0;
    return index >= 0 && index < kTabCount ? PageNames[index] : "library";
}

void UIMainForm::OnPause()
{
    VexoFormEx::OnPause();
    for (UIBaseViewPart* part : m_viewParts) part->OnPause();
    m_bIsPaused = true;
}

void UIMainForm::OnResume()
{
    // Back from what covered the page, it slides in. The resume that comes with its opening,
    // which no pause came before, keeps the opening's way in: none at launch, where the page is
    // built under the standing splash and a slide there would be frames nobody sees, keeping the
    // page from being still (and drawn once for the splash's fade) until it ends.
    if (m_bIsPaused) {
        m_openAnimType = AnimType::LeftToRight;
        m_resumeAnimType = AnimType::LeftToRight;
    }
    VexoFormEx::OnResume();
    for (UIBaseViewPart* part : m_viewParts) part->OnResume();
    // The flag has to last until here: the resume that follows the opening finds it false and
    // starts no popups.
    if (m_bIsPaused) StartTasksStream();
    m_bIsPaused = false;
}

void UIMainForm::OnInAnimCompleted()
{
    VexoFormEx::OnInAnimCompleted();
    for (UIBaseViewPart* part : m_viewParts) part->OnInAnimCompleted();
}

// The run is detached, so the resume does not wait for it; the stored source is how
// CancelTasksStream reaches it.
void UIMainForm::StartTasksStream()
{
    m_taskCancellationTokenSource.emplace();
    RunTasksStream(m_taskCancellationTokenSource->Token()).Detach();
}

tess::Task<> UIMainForm::RunTasksStream(tess::CancellationToken token)
{
    GameEntry::Event->Fire(this, ShowMainFormBlockerEventArgs::Create(true));
    co_await tess::NextFrame(token);
    // The main page's popups, one after another; the page takes input again whatever a popup did.
    try {
        if (GameEntry::TaskManager)
            co_await GameEntry::TaskManager->RunAsyncTasks(EnumTaskType::ResumeMainPage, token, {});
    } catch (const tess::Error& e) {
        // Cancelling is how a closing form ends the run, so it is not logged as an error.
        if (e.Kind() != tess::ErrorKind::Cancelled) tess::Log::Exception(e, "UIMainForm.StartTasksStream");
    } catch (const std::exception& e) {
        tess::Log::Exception(e, "UIMainForm.StartTasksStream");
    }
    // Reached after a logged error too. The event component is tested again because it may have
    // gone during the waits.
    if (GameEntry::Event) GameEntry::Event->Fire(this, ShowMainFormBlockerEventArgs::Create(false));
}

// OnClose and OnDestroy both call this; the later call finds the source empty and returns.
void UIMainForm::CancelTasksStream()
{
    if (!m_taskCancellationTokenSource) return;
    m_taskCancellationTokenSource->Cancel();
    m_taskCancellationTokenSource.reset();
}

void UIMainForm::OnShowBlocker(tess::Object*, tess::GameEventArgs& e)
{
    bool show = static_cast<ShowMainFormBlockerEventArgs&>(e).ShowBlocker;
    // Each raise restarts the wait that OnClickBlocker measures.
    m_fLastBlockTime = show ? static_cast<float>(tess::Time::GameTime()) : 0;
    MenuKit::SetActive(m_goBlocker, show);
}

// Lets the player out when the blocker stays up: raised at 100 s, it ignores a tap at 103 s and
// goes down on one at 104.5 s. Only the node is hidden; running popup tasks go on.
void UIMainForm::OnClickBlocker()
{
    if (static_cast<float>(tess::Time::GameTime()) - m_fLastBlockTime > kBlockerTapDelay)
        MenuKit::SetActive(m_goBlocker, false);
}

bool UIMainForm::BlockerShown() const { return m_goBlocker && m_goBlocker->ActiveSelf(); }

void UIMainForm::OnOpenBonusGuideFormEvent(tess::Object*, tess::GameEventArgs&)
{
    if (GameEntry::DataManager)
        MenuKit::SetActive(m_goDailyBonusGuideBox, GameEntry::DataManager->DailyBonusData().BonusGuidStep() == 1);
}

void UIMainForm::OnJumpChildView(tess::Object*, tess::GameEventArgs& e)
{
    int index = static_cast<MainViewJumpChildEventArgs&>(e).JumpChildIndex;
    // A jump to the tab already showing is dropped, so its parts do not get Show again.
    if (GameEntry::DataManager && index != GameEntry::DataManager->MainViewSelectIndex)
        OnClickToggleButton(index, false);
}

bool UIMainForm::GetCanAndroidBackCloseForm()
{
    if (GameEntry::UI) {
        if (tess::UIGroup* main = GameEntry::UI->GetUIGroup("Main"); main && main->UIFormCount() > 1) return false;
    }
    if (!MenuKit::PopupAndTopEmpty()) return false;
    if (BlockerShown()) return false;
    return !MenuKit::IsInputBlocked();
}

// The page stays open under the dialog. The input block also makes GetCanAndroidBackCloseForm
// refuse a quick second back press.
void UIMainForm::CloseByAndroidBack()
{
    MenuKit::BlockInput(kBackBlock);
    MenuKit::OpenForm(EnumUIForm::UIExitForm);
}

void UIMainForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    try {
        for (UIBaseViewPart* part : m_viewParts) part->OnClose();
    } catch (const std::exception& e) {
        // An exception skips the parts after the failing one, but the popup tasks below are still
        // cancelled.
        tess::Log::Warn("UIMainForm: a view failed to close: {}", e.what());
    }
    CancelTasksStream();
}

void UIMainForm::OnDestroy()
{
    VexoFormEx::OnDestroy();
    CancelTasksStream();
}

}  // namespace Tessary2
