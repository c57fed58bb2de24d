/*
 * Draws by lot whether a rating leads to the store, then runs the store review as a chain of
 * static callbacks. A tap on a star sets both the count and the outcome of the draw, "Done" acts
 * on that outcome, and OnClose hands control back to the opener. The review chain holds no pointer
 * to the form, which closes right after starting it. Its only state is the static timer s_fallback
 * and the handlers added to VLGoogleReview's events, and a step removes its handler before adding
 * it, so that running it twice leaves one.
 */
#include "game/menus/rateus/UIRateUsForm.h"

#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/TimerComponent.h"
#include "game/menus/MenuKit.h"
#include "game/platform/KWJni.h"
#include "game/platform/VLGoogleReview.h"
#include "game/shell/GameEntry.h"
#include "game/shell/popups/MainPageTasks.h"

namespace Tessary2 {

namespace {
void SendClick(const char* button, int stars)
{
    KTData::Event::Send(KTData::Event::button_click("rate_pop", button, stars));
}
}  // namespace

void UIRateUsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_content = n.FindDeep("Content");
    m_buttonDone = n.FindDeep("Done");
    m_textHint = MenuKit::Find<tess::Text>(n, "Hint");
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { OnClickClose(); });
    MenuKit::OnClick(n.FindDeep("Later"), *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonDone, *this, [this] { OnClickDone(); });
    for (int i = 0; i < kStarCount; ++i) {
        tess::Node* star = n.FindDeep("Star" + std::to_string(i));
        m_fullStars[i] = star ? star->FindDeep("Full") : nullptr;
        MenuKit::OnClick(star, *this, [this, i] { OnClickStar(i); });
    }
}

tess::Node* UIRateUsForm::GetZoomRectTransform() { return m_content ? m_content : m_rectTransform; }

void UIRateUsForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Written on opening and not on rating, so a form closed without an answer counts as shown
    // too.
    if (auto* store = CloudBackup::Runtime::SettingMgr::Instance())
        store->SetBool(TaskRateUs::kRateUsCacheKey, true, true);
    auto* param = userData.As<OpenRateUsFormParam>();
    m_rateUsCallBack = param ? param->OnRateUsCallback : nullptr;
    m_iSelectStarCount = 0;
    m_bShowGotoApp = false;
    // An earlier opening may have left stars filled and "Done" visible; both start hidden until a
    // star is tapped.
    for (auto* full : m_fullStars) MenuKit::SetActive(full, false);
    MenuKit::SetActive(m_buttonDone, false);
    if (m_textHint) m_textHint->SetText(Loc::Get("WhatYouThink"));
    KTData::Event::pop_show e;
    e.pop_name = "rate_pop";
    KTData::Event::Send(e);
}

void UIRateUsForm::OnClickStar(int index)
{
    // The index also addresses m_fullStars, so it must stay within 0 and 4.
    if (index < 0 || index >= kStarCount) return;
    m_iSelectStarCount = index + 1;
    MenuKit::PlayButtonSound();
    m_bShowGotoApp = false;
    for (int i = 0; i < kStarCount; ++i) MenuKit::SetActive(m_fullStars[i], i <= index);
    int r = tess::Random::Main().Range(0, 100);
    RoGameConfig* config = RoGameConfig::Current();
    // Index 4 is the five-star rating and has its own chance. Without a config the chance is 0 and
    // the draw cannot be won.
    int chance = !config                   ? 0
                 : index == kStarCount - 1 ? config->GetRate5StarInStoreProb()
                                           : config->GetRateInStoreProb();
    // The draw is won when r is below the chance: at 30 the values 0 to 29 win, at 0 none does. A
    // new tap clears the flag and draws again, so the last star tapped decides.
    if (r < chance) m_bShowGotoApp = true;
    MenuKit::SetActive(m_buttonDone, true);
    if (m_textHint) m_textHint->SetText(Loc::Get("Thanks for your rate"));
}

void UIRateUsForm::OnClickDone()
{
    SendClick("RatePop_rate", m_iSelectStarCount);
    if (m_bShowGotoApp) OpenGoogleReview();
    Close();
}

void UIRateUsForm::OnClickClose()
{
    SendClick("RatePop_close", 0);
    Close();
}

// The back key is refused while a form stands in the "Top" group; without a UI or that group it is
// let through.
bool UIRateUsForm::GetCanAndroidBackCloseForm()
{
    tess::UIGroup* top = GameEntry::UI ? GameEntry::UI->GetUIGroup("Top") : nullptr;
    return !top || top->UIFormCount() == 0;
}

void UIRateUsForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    // The callback is moved out and the member cleared before the call, so it runs once, and a
    // callback that opens this form again does not lose the one set by that opening.
    auto callback = std::move(m_rateUsCallBack);
    m_rateUsCallBack = nullptr;
    if (callback) callback();
}

// ---- the review flow ----

void UIRateUsForm::OpenGoogleReview()
{
    VLGoogleReview::eventResult.Remove(&UIRateUsForm::OpenGoogleReviewResult);
    VLGoogleReview::eventResult.Add(&UIRateUsForm::OpenGoogleReviewResult);
    VLGoogleReview::OpenGoogleReview();
}

void UIRateUsForm::OpenGoogleReviewResult(bool result)
{
    VLGoogleReview::eventResult.Remove(&UIRateUsForm::OpenGoogleReviewResult);
    // A false result goes on to the load-then-show path; a true one ends the flow here.
    if (!result) LoadGoogleReview();
}

void UIRateUsForm::LoadGoogleReview()
{
    if (s_fallback && GameEntry::Timer) GameEntry::Timer->Cancel(s_fallback);
    // Whichever comes first, the load result or the three seconds, cancels the other. Without a
    // timer component only the load result can carry the flow on.
    s_fallback = GameEntry::Timer ? GameEntry::Timer->Register(kStoreFallback, &UIRateUsForm::GotoRateApp) : nullptr;
    VLGoogleReview::eventLoadResult.Remove(&UIRateUsForm::LoadGoogleReviewResult);
    VLGoogleReview::eventLoadResult.Add(&UIRateUsForm::LoadGoogleReviewResult);
    VLGoogleReview::LoadGoogleReview();
}

void UIRateUsForm::GotoRateApp()
{
    s_fallback.reset();
    // A load that ends late must not start a review on top of the store page.
    VLGoogleReview::eventLoadResult.Remove(&UIRateUsForm::LoadGoogleReviewResult);
    KWJni::GotoRateApp();
}

void UIRateUsForm::LoadGoogleReviewResult()
{
    // The load arrived in time, so the pending jump to the store page is called off before the
    // review starts.
    if (s_fallback && GameEntry::Timer) GameEntry::Timer->Cancel(s_fallback);
    s_fallback.reset();
    VLGoogleReview::eventLoadResult.Remove(&UIRateUsForm::LoadGoogleReviewResult);
    VLGoogleReview::eventResult.Remove(&UIRateUsForm::ShowGoogleReviewResult);
    VLGoogleReview::eventResult.Add(&UIRateUsForm::ShowGoogleReviewResult);
    VLGoogleReview::StartGoogleReview();
}

void UIRateUsForm::ShowGoogleReviewResult(bool result)
{
    VLGoogleReview::eventResult.Remove(&UIRateUsForm::ShowGoogleReviewResult);
    if (!result) KWJni::GotoRateApp();
}

}  // namespace Tessary2
