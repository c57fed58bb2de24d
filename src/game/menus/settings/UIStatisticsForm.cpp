/*
 * Two forms that look up their children in OnInit and read their data again at an opening. The
 * totals are counted once in OnOpen from the data manager and the level catalogue, so they do not
 * move while the page is up. The survey takes the opener's callback in OnOpen, keeps it through
 * answers and close taps, and hands control back through it in OnClose. A child missing from the
 * layout leaves a null pointer, so the code that fills or fades it tests it first.
 */
#include "game/menus/settings/UIStatisticsForm.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/ScrollView.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/MenuKit.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

// ---- statistics ----

void UIStatisticsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_scrollRect = MenuKit::Find<tess::ScrollView>(n, "Scroll");
    m_buttonClose = MenuKit::Node(n, "TopBar/Close");
    m_textCompletedCount = MenuKit::Find<tess::Text>(n, "CompletedCount/Value");
    m_textCompletedLevelCount = MenuKit::Find<tess::Text>(n, "CompletedLevelCount/Value");
    m_textLoginDays = MenuKit::Find<tess::Text>(n, "LoginDays/Value");
    m_textPlayTime = MenuKit::Find<tess::Text>(n, "PlayTime/Value");
    // Slot i belongs to kPieceCounts[i]: slot 0 finds "Count36/Value" and slot 5 "Count400/Value".
    // OnOpen counts and writes by the same index, so the two arrays must keep one order.
    for (size_t i = 0; i < kPieceCounts.size(); ++i)
        m_textPieceCounts[i] = MenuKit::Find<tess::Text>(n, fmt::format("Count{}/Value", kPieceCounts[i]));
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
}

// 299 stays as 299 minutes; 300 becomes 5 hours. The division drops the remainder, so 359 minutes
// also shows 5 hours.
std::string UIStatisticsForm::PlayTimeText(int minutes)
{
    if (minutes < kHoursFromMinutes) return fmt::format("{0} {1}", minutes, Loc::Get("Profile_min"));
    return fmt::format("{0} {1}", minutes / 60, Loc::Get("Profile_hour"));
}

void UIStatisticsForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    if (m_scrollRect) m_scrollRect->SetVerticalNormalizedPosition(1);
    DataManagerComponent* data = GameEntry::DataManager;
    LevelDataComponent* levels = GameEntry::LevelData;
    if (!data) return;
    if (m_textCompletedCount) m_textCompletedCount->SetText(std::to_string(data->TotalGameWinCount()));
    int completed = 0;
    std::array<int, 6> byCount{};
    for (const std::string& name : data->GetAllCompletedLevels()) {
        // A completed name that the catalogue does not know is left out of the total and of the
        // piece counts. With no level component nothing is counted and the total shows 0.
        if (!levels || !levels->GetLevelDataFormName(name)) continue;
        ++completed;
        const LevelSimpleProgress* summary = data->GetLevelSimpleProgressInfo(name);
        // The picture is already in the total here. Without a summary, or with a piece count
        // outside kPieceCounts, it adds to no slot, so the six numbers can sum to less than the
        // total.
        if (!summary) continue;
        for (size_t i = 0; i < kPieceCounts.size(); ++i)
            if (summary->PuzzlePieceCount == kPieceCounts[i]) ++byCount[i];
    }
    if (m_textCompletedLevelCount) m_textCompletedLevelCount->SetText(std::to_string(completed));
    for (size_t i = 0; i < kPieceCounts.size(); ++i)
        if (m_textPieceCounts[i]) m_textPieceCounts[i]->SetText(std::to_string(byCount[i]));
    if (m_textPlayTime) m_textPlayTime->SetText(PlayTimeText(data->Player().MindfulTime()));
    if (m_textLoginDays)
        m_textLoginDays->SetText(fmt::format("{0} {1}", data->Player().SpentTogether(), Loc::Get("Profile_days")));
}

void UIStatisticsForm::OnClickClose() { Close(); }

bool UIStatisticsForm::GetCanAndroidBackCloseForm()
{
    // Back is refused while the loading box is up, even when no popup or top form is open.
    tess::Node* box = GameEntry::BuiltinData ? GameEntry::BuiltinData->LoadingBoxForm() : nullptr;
    return !(box && box->ActiveSelf()) && MenuKit::PopupAndTopEmpty();
}

// ---- the age survey ----

void UISurveyAgeForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_buttonClose = n.FindDeep("Close");
    m_buttonClose1 = n.FindDeep("Close1");
    m_button18_45 = n.FindDeep("Age18To45");
    m_button46 = n.FindDeep("Age46Plus");
    m_goThanks = n.FindDeep("Thanks");
    if (m_goThanks) {
        // Answer fades the thanks through this group, so one is added when the layout has none.
        m_thanksGroup = m_goThanks->GetComponent<tess::CanvasGroup>();
        if (!m_thanksGroup) m_thanksGroup = m_goThanks->AddComponent<tess::CanvasGroup>();
    }
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonClose1, *this, [this] { OnClickClose1(); });
    MenuKit::OnClick(m_button18_45, *this, [this] { OnClick18_45(); });
    MenuKit::OnClick(m_button46, *this, [this] { OnClick45(); });
}

void UISurveyAgeForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    MenuKit::SetActive(m_goThanks, false);
    // Cleared as soon as the form opens, not on an answer, so leaving without answering clears it
    // as well.
    if (auto* settings = CloudBackup::Runtime::SettingMgr::Instance())
        settings->SetInt("NeedShowSurveyAgeForm", 0, false);
    // An opening that brings no parameter must leave no callback for OnClose to run.
    m_closeAction = {};
    if (auto* param = userData.As<OpenSurveyAgeFormParam>()) {
        KTData::Event::Send(KTData::Event::Survey_show(param->OpenType));
        m_closeAction = param->OnCloseCallback;
    }
}

// Reports the answer and fades the thanks in. It does not close the form; that is left to the
// close buttons.
void UISurveyAgeForm::Answer(const char* name)
{
    KTData::Event::Send(KTData::Event::SurveyButton_click(NullableText(std::string(name))));
    MenuKit::SetActive(m_goThanks, true);
    if (m_thanksGroup) {
        // The alpha stays at 1 after an earlier fade, so it is put back to 0 before the new one
        // starts.
        m_thanksGroup->SetAlpha(0);
        UIExtension::FadeToAlpha(m_thanksGroup, 1, kThanksFadeSeconds).Detach();
    }
}

void UISurveyAgeForm::OnClick18_45() { Answer("Survey_18"); }

void UISurveyAgeForm::OnClick45() { Answer("Survey_46plus"); }

void UISurveyAgeForm::OnClickClose()
{
    KTData::Event::Send(KTData::Event::SurveyButton_click(NullableText(std::string("Survey_close"))));
    Close();
}

// Unlike OnClickClose, this way out reports nothing to analytics.
void UISurveyAgeForm::OnClickClose1() { Close(); }

// The base class closes first, then the callback runs. It is moved out of the member before the
// call, so a callback that opens this form again can store a new one without losing it.
void UISurveyAgeForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    // The opener's leaving action goes on, once.
    if (auto action = std::exchange(m_closeAction, {})) action();
}

}  // namespace Tessary2
