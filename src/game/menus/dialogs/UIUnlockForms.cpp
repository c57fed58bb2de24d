/*
 * Sells locked pictures and collections and helps a player who has too few coins. The picture
 * dialog has two routes, coins and a rewarded video, which both call UnlockSomething, set the
 * outcome flags and then close; OnClose hands those flags to the opener's callback. The collection
 * dialog follows the same path with coins only. The flags must be set before Close(), because the
 * callback knows nothing else about the outcome. The coin balance lives in GameEntry::DataManager,
 * and UpdateCoinEventArgs keeps the picture dialog's buttons in step with it.
 */
#include "game/menus/dialogs/UIUnlockForms.h"

#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/menus/MenuKit.h"
#include "game/monetization/ADMgr.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
// Length of the input block put up once a video has started; OnVideoResult lifts it when the
// result arrives.
constexpr float kVideoBlock = 1;

tess::Node* Content(tess::Node& root, tess::Node* fallback)
{
    tess::Node* n = root.FindDeep("Content");
    return n ? n : fallback;
}

// Reports which face of the video button the player was shown: "highlight" when a video can be
// played, "gray" when none is ready.
void SendButtonShow(int placement, const std::string& state)
{
    KTData::Event::reward_button_show e;
    e.ad_position = placement;
    e.button_state = state;
    KTData::Event::Send(e);
    ADMgr::DebugKTLog("reward_button_show:" + state);
}

void SendAdClick(int placement, const std::string& state)
{
    KTData::Event::reward_ad_click e;
    e.ad_position = placement;
    e.button_state = state;
    KTData::Event::Send(e);
    ADMgr::DebugKTLog("reward_ad_click:" + state);
}

// Takes the price off the balance, then brings the displayed count up to it: 100 coins and a price
// of 30 leave 70. Nothing is checked here, so callers must already have tested that the data
// manager exists and that the balance covers the price.
void PayCoins(int price)
{
    DataManagerComponent* data = GameEntry::DataManager;
    data->SetCoinCount(data->CoinCount() - price);
    data->RefreshDisplayingCoinCount();
}
}  // namespace

// The coin mark follows the number directly, so a price of 30 ends in "30#coin".
std::string UnlockPriceText(int price) { return Loc::Get("Unlcokwith") + " " + std::to_string(price) + "#coin"; }

// ---- one picture ----

void UIUnlockLevelForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_buttonWatch = n.FindDeep("Watch");
    m_buttonPreparing = n.FindDeep("Preparing");
    m_buttonUnlock = n.FindDeep("Unlock");
    m_buttonInsufficientGems = n.FindDeep("Short");
    m_rawImageIcon = MenuKit::Find<tess::RawImage>(n, "Icon");
    m_textPrice = MenuKit::Find<tess::Text>(n, "Unlock/Text");
    m_goPostcardBox = n.FindDeep("PostcardBox");
    m_textPostcardDefaultPieceCount = MenuKit::Find<tess::Text>(n, "PostcardBox/Text");
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { Close(); });
    MenuKit::OnClick(m_buttonUnlock, *this, [this] { OnClickUnlock(); });
    MenuKit::OnClick(m_buttonWatch, *this, [this] { OnClickWatch(); });
    // A tap on the gray button is only reported; no video is asked for.
    MenuKit::OnClick(m_buttonPreparing, *this, [] { SendAdClick(kVideoPlacement, "gray"); });
    MenuKit::OnClick(m_buttonInsufficientGems, *this, [this] { OnClickShortOfCoins(); });
}

// A balance equal to the price is enough: 30 coins for a price of 30 show the unlock button, 29
// show the shortage button. With no data or level the unlock button shows, which does no harm
// because OnClickUnlock tests both again.
void UIUnlockLevelForm::ShowPayButtons()
{
    DataManagerComponent* data = GameEntry::DataManager;
    bool shortOfCoins = data && m_levelData && data->CoinCount() < m_levelData->Price;
    SetActive(m_buttonInsufficientGems, shortOfCoins);
    SetActive(m_buttonUnlock, !shortOfCoins);
}

void UIUnlockLevelForm::OnClickShortOfCoins()
{
    // Ignored once the picture is unlocked, while a video runs, or when the coin offer is already
    // open, so a second tap cannot stack another one.
    if (m_bUnlocked || m_bIsWatchingAd || MenuKit::HasForm(EnumUIForm::UIWatchAdsGetCoinsForm)) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::OpenForm(EnumUIForm::UIWatchAdsGetCoinsForm);
}

void UIUnlockLevelForm::OnCoinsChanged(tess::Object*, tess::GameEventArgs&) { ShowPayButtons(); }

tess::Node* UIUnlockLevelForm::GetZoomRectTransform() { return Content(GetNode(), m_rectTransform); }

void UIUnlockLevelForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    auto* param = userData.As<OpenUnlockLevelFormParam>();
    DataManagerComponent* data = GameEntry::DataManager;
    if (!param || !param->LevelData || !data) return;
    // The outcome flags start afresh with each valid opening; a true left from an earlier one
    // would make OnClickUnlock refuse and OnClose report an unlock that did not happen.
    m_bUnlocked = false;
    m_bIsWatchingAd = false;
    m_bIsVideoUnlockLevel = false;
    m_onUnlockCallback = param->OnUnlockCallback;
    m_levelData = param->LevelData;
    m_postcardData = param->PostcardData;
    // A postcard shows its box with the default piece count and leaves the icon alone. Any other
    // picture hides the box, shows the opener's texture first and then loads its own under a new
    // cancellation source.
    if (m_postcardData) {
        SetActive(m_goPostcardBox, true);
        if (m_textPostcardDefaultPieceCount)
            m_textPostcardDefaultPieceCount->SetText(std::to_string(param->PostcardDefaultPieceCount));
    } else {
        SetActive(m_goPostcardBox, false);
        if (m_rawImageIcon) m_rawImageIcon->SetTexture(param->LevelTexture);
        if (m_loadCancellation) m_loadCancellation->Cancel();
        m_loadCancellation.emplace();
        SetTextureExtensions::SetTextureByResourcesAsync(
            m_rawImageIcon, AssetUtility::GetLevelTextureAsset(m_levelData->PictureUniqueName), 0, 3,
            m_loadCancellation->Token())
            .Detach();
    }
    if (m_textPrice) m_textPrice->SetText(UnlockPriceText(m_levelData->Price));
    ShowPayButtons();
    // Subscribed after the first ShowPayButtons, so the buttons are already right for the present
    // balance and later changes only correct them.
    Subscribe(UpdateCoinEventArgs::EventId(), {this, &UIUnlockLevelForm::OnCoinsChanged});
    KTData::Event::ad_should_show shouldShow;
    shouldShow.ad_position = kVideoPlacement;
    shouldShow.ad_type = "rewardedvideo";
    KTData::Event::Send(shouldShow);
    ADMgr& ads = ADMgr::S();
    // The query goes before the question, and the answer shows exactly one of the two video
    // buttons. The same answer is then reported, so the logged state matches what is on screen.
    ads.QueryForAVideo(kVideoPlacement);
    bool video = ads.AskForAVideo(kVideoPlacement, true);
    SetActive(m_buttonWatch, video);
    SetActive(m_buttonPreparing, !video);
    SendButtonShow(kVideoPlacement, video ? "highlight" : "gray");
}

void UIUnlockLevelForm::OnClickUnlock()
{
    DataManagerComponent* data = GameEntry::DataManager;
    // The balance is compared again at the tap, because the visible button alone does not prove
    // that the coins are there. m_bUnlocked stops a second tap from paying twice.
    if (m_bUnlocked || m_bIsWatchingAd || !m_levelData || !data || data->CoinCount() < m_levelData->Price) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    PayCoins(m_levelData->Price);
    KTData::Event::coin_change e;
    e.bought_pic_name = m_levelData->PictureUniqueName;
    e.bought_position = 1;
    KTData::Event::Send(e);
    data->UnlockSomething(m_levelData->PictureUniqueName, true, true);
    // Both flags are set before Close(), since OnClose passes them on: coins report true and
    // false, a video reports true and true.
    m_bUnlocked = true;
    m_bIsVideoUnlockLevel = false;
    Close();
}

void UIUnlockLevelForm::OnClickWatch()
{
    if (m_bUnlocked) return;
    SendAdClick(kVideoPlacement, "highlight");
    ADMgr& ads = ADMgr::S();
    // Clears a listener left from an earlier attempt, so one video cannot deliver its result
    // twice. The new one is added only after ShowVideoAD has accepted; a refusal leaves the dialog
    // as it was.
    ads.RemoveRewardVideoListener(kVideoPlacement);
    if (!ads.ShowVideoAD(kVideoPlacement, true)) return;
    MenuKit::BlockInput(kVideoBlock);
    m_bIsWatchingAd = true;
    // The result may come after the form is gone, so the listener holds a Ref and tests it instead
    // of using a bare this.
    tess::Ref<UIUnlockLevelForm> self(this);
    ads.AddRewardVideoListener(kVideoPlacement, [self](bool result, EnumAdType type) {
        if (self) self->OnVideoResult(result, type);
    });
}

void UIUnlockLevelForm::OnVideoResult(bool result, EnumAdType)
{
    // Input and the watching flag are released before the result is looked at, so a failed or
    // broken-off video leaves a dialog that can be tapped, closed with back and tried again.
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->UnblockEvents();
    m_bIsWatchingAd = false;
    if (!result || m_bQuitApplication || !m_levelData || !GameEntry::DataManager) return;
    GameEntry::DataManager->UnlockSomething(m_levelData->PictureUniqueName, true, true);
    m_bUnlocked = true;
    m_bIsVideoUnlockLevel = true;
    Close();
}

void UIUnlockLevelForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    // The callback runs while the level, the flags and the icon's texture still belong to this
    // opening. Closing without a purchase reports the picture's name, false, false and the
    // texture; without a level nothing is called.
    auto callback = std::move(m_onUnlockCallback);
    m_onUnlockCallback = nullptr;
    if (callback && m_levelData)
        callback(m_levelData->PictureUniqueName, m_bUnlocked, m_bIsVideoUnlockLevel,
                 m_rawImageIcon ? m_rawImageIcon->GetTexture() : nullptr);
    if (m_loadCancellation) m_loadCancellation->Cancel();
    m_loadCancellation.reset();
    // A video result that arrives after closing must not unlock anything through this form.
    ADMgr::S().RemoveRewardVideoListener(kVideoPlacement);
    VexoFormEx::OnClose(isShutdown, userData);
}

// ---- a collection ----

void UIUnlockCollectionForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_rawImageIcon = MenuKit::Find<tess::RawImage>(n, "Icon");
    m_textPrice = MenuKit::Find<tess::Text>(n, "Unlock/Text");
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { Close(); });
    MenuKit::OnClick(n.FindDeep("Unlock"), *this, [this] { OnClickUnlock(); });
}

tess::Node* UIUnlockCollectionForm::GetZoomRectTransform() { return Content(GetNode(), m_rectTransform); }

void UIUnlockCollectionForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    auto* param = userData.As<OpenUnlockCollectionFormParam>();
    if (!param || !param->Collection) return;
    m_bUnlocked = false;
    m_onUnlockCallback = param->OnUnlockCallback;
    m_collectionData = param->Collection;
    SetTextureExtensions::SetTextureByResources(m_rawImageIcon,
                                                AssetUtility::GetLevelIconAsset(m_collectionData->IconPicture));
    if (m_textPrice) m_textPrice->SetText(UnlockPriceText(m_collectionData->Price));
}

// Pays, reports, unlocks, and only then fires the event, so listeners that reload the collection's
// levels see them unlocked. The same guards as for a single picture stop a double payment or one
// the balance cannot cover.
void UIUnlockCollectionForm::OnClickUnlock()
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (m_bUnlocked || !m_collectionData || !data || data->CoinCount() < m_collectionData->Price) return;
    PayCoins(m_collectionData->Price);
    KTData::Event::coin_change e;
    e.bought_collection_name = m_collectionData->Name;
    // Tells a collection purchase from a single picture, which reports 1.
    e.bought_position = 2;
    KTData::Event::Send(e);
    data->UnlockSomething(m_collectionData->Name, true, true);
    if (GameEntry::Event) GameEntry::Event->Fire(this, UnlockCollectionLevelsEventArgs::Create({}));
    m_bUnlocked = true;
    Close();
}

void UIUnlockCollectionForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    // Taken out and cleared before the call, so the opener hears the outcome once even if its
    // callback opens this form again. A close without payment reports false.
    auto callback = std::move(m_onUnlockCallback);
    m_onUnlockCallback = nullptr;
    if (callback) callback(m_bUnlocked);
}

// ---- too few coins ----

void UIInsufficientCoinsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_rawImageIcon = MenuKit::Find<tess::RawImage>(n, "Icon");
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { Close(); });
    MenuKit::OnClick(n.FindDeep("Play"), *this, [this] { OnClickPlay(); });
    MenuKit::OnClick(n.FindDeep("Library"), *this, [this] { OnClickGotoLibrary(); });
}

tess::Node* UIInsufficientCoinsForm::GetZoomRectTransform() { return Content(GetNode(), m_rectTransform); }

void UIInsufficientCoinsForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    if (auto* param = userData.As<OpenInsufficientCoinsFormParam>()) m_onCallback = param->OnCallback;
    // Looks for a picture outside the collections with no progress yet. If none is found the icon
    // is hidden and Play does no more than close the dialog.
    m_levelData = GameEntry::LevelData
                      ? GameEntry::LevelData->GetSomeOneLevelDataFormLibraryLevels(
                            true, [](const LevelData& l) { return !l.IsCollectionLevel && l.Progress() == 0; })
                      : nullptr;
    SetActive(m_rawImageIcon ? &m_rawImageIcon->GetNode() : nullptr, m_levelData != nullptr);
    if (m_levelData)
        SetTextureExtensions::SetTextureByResources(m_rawImageIcon,
                                                    AssetUtility::GetLevelIconAsset(m_levelData->PictureUniqueName));
}

void UIInsufficientCoinsForm::OnClickPlay()
{
    // Level and texture are copied before Close(), so the next form gets them whatever closing
    // does to this one.
    auto level = m_levelData;
    auto texture = m_rawImageIcon ? m_rawImageIcon->GetTexture() : nullptr;
    Close();
    if (level)
        MenuKit::OpenForm(EnumUIForm::UISelectLevelForm,
                          OpenSelectLevelFormParam::Create(texture, level, false, EnumEntranceType::Recommend, ""));
}

// Closes first, so the main view changes its page with this dialog already on its way out.
void UIInsufficientCoinsForm::OnClickGotoLibrary()
{
    Close();
    if (GameEntry::Event) GameEntry::Event->Fire(this, MainViewJumpChildEventArgs::Create(0));
}

}  // namespace Tessary2
