/*
 * Runs a rotating banner: a carousel of pages cloned from one template for each kind, with dots
 * marking the page in view. SetData chooses the banner records, then either refreshes the built
 * pages or starts Build, which clears the old panels over several frames and fills new ones. A
 * page loads its icon first and its full picture once the cell asks through WantFullPicture.
 * OnUpdate counts down to the next page, and NextUpdate has to foresee the same steps so that the
 * loop wakes for them. Icon, picture and build coroutines run under cancellation sources that a
 * newer run replaces.
 */
#include "game/menus/library/UILibraryBannerCell.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/Carousel.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/tables/DRNewAdBanner.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/Utils.h"
#include "game/menus/MenuKit.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr int kBannerPriority = 200, kBannerRetries = 10;
constexpr float kPictureTravel = 256;  // local offset of the picture for a display area of 1
constexpr float kDailyPictureTravel = 100;
constexpr float kBaseIconSize = 1024;

// The name under which the show and click events report a banner's kind; a value outside the enum
// is reported as DailyPuzzle.
const char* KindName(EnumLibraryBannerType t)
{
    switch (t) {
    case EnumLibraryBannerType::DailyPuzzle: return "DailyPuzzle";
    case EnumLibraryBannerType::ADBanner: return "ADBanner";
    case EnumLibraryBannerType::Collection: return "Collection";
    case EnumLibraryBannerType::OfflineBanner: return "OfflineBanner";
    case EnumLibraryBannerType::PostcardEvents: return "PostcardEvents";
    }
    return "DailyPuzzle";
}

// Callers pass the display area times a travel: an area of 0.5 gives y 128 with kPictureTravel and
// y 50 with the daily page's travel.
void PlacePicture(tess::RawImage* image, float y)
{
    if (image) image->GetNode().EditRect().anchoredPosition = {0, y};
}
}  // namespace

// ---- a page ----

void UILibraryBannerItemBase::OnInit()
{
    tess::Node& n = GetNode();
    m_goLoadingBox = n.FindDeep("Loading");
    m_image = MenuKit::Find<tess::RawImage>(n, "Picture");
    m_textName = MenuKit::Find<tess::Text>(n, "Name");
    m_textDesc = MenuKit::Find<tess::Text>(n, "Desc");
    MenuKit::OnClick(n.FindDeep("Play"), *this, [this] { OnClickPlay(); });
    // Read once here; HasFullPicture then keeps such devices on the icon alone.
    m_bIsLowMemoryDevice = Utilities::IsLowMemoryDevice(2);
    // A window grown in pixels or in width shows the pictures at more pixels.
    if (tess::Scene* scene = Utils::Scene()) {
        scene->onDrawnScaleChanged.Add(*this, [this] { RefitFullPicture(); });
        scene->onCanvasResized.Add(*this, [this] { RefitFullPicture(); });
    }
}

// The box's active state is the loading flag itself. A layout without the box never counts as
// loading, and LoadIcon stops for it before sizing the picture.
bool UILibraryBannerItemBase::Loading() const { return m_goLoadingBox && m_goLoadingBox->ActiveSelf(); }

// True while the show event is still owed. NextUpdate asks for every frame on this answer, so it
// has to turn false once SendBannerShowKt has run.
bool UILibraryBannerItemBase::BannerShowPending() const
{
    return !m_bSendBannerShowKt && m_libraryBannerData && GameEntry::Setting;
}

void UILibraryBannerItemBase::SendBannerShowKt()
{
    if (!BannerShowPending()) return;
    // The key holds the icon name, so m_sIconAssetName must be set by now, and two banners with
    // the same icon count as one.
    std::string key = fmt::format("SendBannerShowKt-{}", m_sIconAssetName);
    // Told once for good: a page told in an earlier run is not asked again at every frame.
    if (GameEntry::Setting->HasSetting(key)) {
        m_bSendBannerShowKt = true;
        return;
    }
    GameEntry::Setting->SetInt(key, 1);
    KTData::Event::Send(
        KTData::Event::banner_show(KindName(m_libraryBannerData->LibraryBannerType), m_libraryBannerData->Name));
    m_bSendBannerShowKt = true;
}

void UILibraryBannerItemBase::SendBannerClickKt()
{
    if (!m_libraryBannerData) return;
    KTData::Event::Send(
        KTData::Event::banner_click(KindName(m_libraryBannerData->LibraryBannerType), m_libraryBannerData->Name));
}

// Tries an unfinished load again: a failed one leaves the loading box up and its path stored, and
// the next refresh starts it over. A page whose icon is already shown is left alone.
void UILibraryBannerItemBase::RefreshCellView()
{
    if (Loading() && !m_sIconAssetPath.empty()) SetIconTexture(m_sIconAssetPath);
}

void UILibraryBannerItemBase::SetIconImageSize()
{
    if (m_image) m_image->GetNode().EditRect().sizeDelta = {kBaseIconSize, kBaseIconSize};
}

void UILibraryBannerItemBase::SetIconTexture(const std::string& filePath)
{
    MenuKit::SetActive(m_goLoadingBox, true);
    // Zero tells RefitFullPicture that no full picture has been asked for yet, so a resize during
    // the icon's load starts nothing.
    m_pictureLargest = 0;
    // Icon and full picture share this one source, so cancelling it ends whichever of the two is
    // still running before the new load begins.
    CancelLoadLevelIconCancellationToken();
    m_waitLoadIconCancellationTokenSource.emplace();
    LoadIcon(filePath, m_waitLoadIconCancellationTokenSource->Token()).Detach();
}

// The path is taken by value: the coroutine outlives the call, and the string passed in may be
// m_sIconAssetPath itself.
tess::Task<> UILibraryBannerItemBase::LoadIcon(std::string filePath, tess::CancellationToken token)
{
    // While this waits, another SetIconTexture in the same frame can cancel it before anything is
    // loaded. The path is stored only afterwards, so a refresh of a new page in between finds it
    // empty and leaves this load alone.
    co_await tess::NextFrame(token);
    m_sIconAssetPath = filePath;
    auto texture = co_await SetTextureExtensions::SetTextureByResourcesAsync(m_image, filePath, kBannerPriority,
                                                                             kBannerRetries, token);
    // On failure the loading box stays up, and PressAccepted goes on refusing presses.
    if (!texture || !m_goLoadingBox || !m_libraryBannerData) co_return;
    m_goLoadingBox->SetActive(false);
    SetIconImageSize();
    if (!HasFullPicture(filePath)) co_return;
    // If the picture was wanted while the icon loaded, it follows at once under the same token.
    // Otherwise the pending mark leaves it to a later WantFullPicture.
    m_bFullPicturePending = !m_bFullPictureWanted;
    if (m_bFullPictureWanted) co_await LoadFullPicture(token);
}

tess::Task<> UILibraryBannerItemBase::LoadFullPicture(tess::CancellationToken token)
{
    // Noted before the wait, so that a resize while the picture loads no longer matches it and
    // RefitFullPicture starts over at the new limit.
    m_pictureLargest = PictureLargest();
    co_await SetTextureExtensions::SetTextureByResourcesAsync(m_image,
                                                              AssetUtility::GetLevelTextureAsset(m_sIconAssetName),
                                                              kBannerPriority, kBannerRetries, token, m_pictureLargest);
}

int UILibraryBannerItemBase::PictureLargest() const { return SetTextureExtensions::CanvasPixels(); }

void UILibraryBannerItemBase::RefitFullPicture()
{
    // Reloads only for a picture already asked for and a limit that has changed. With 1200 noted,
    // a canvas that now gives 1600 loads again, while a second event at 1200 does nothing.
    if (m_pictureLargest <= 0 || PictureLargest() == m_pictureLargest || Loading()) return;
    CancelLoadLevelIconCancellationToken();
    m_waitLoadIconCancellationTokenSource.emplace();
    LoadFullPicture(m_waitLoadIconCancellationTokenSource->Token()).Detach();
}

// Only the first call acts. If the icon is still loading, LoadIcon finds the flag set and carries
// on with the picture, so the request is kept whichever comes first.
void UILibraryBannerItemBase::WantFullPicture()
{
    if (m_bFullPictureWanted) return;
    m_bFullPictureWanted = true;
    // A page still loading its icon takes the picture after it.
    if (!m_bFullPicturePending || Loading()) return;
    m_bFullPicturePending = false;
    CancelLoadLevelIconCancellationToken();
    m_waitLoadIconCancellationTokenSource.emplace();
    LoadFullPicture(m_waitLoadIconCancellationTokenSource->Token()).Detach();
}

// A larger picture is loaded only for a path containing "icon-"; offline banners and low-memory
// devices stay with what LoadIcon has set.
bool UILibraryBannerItemBase::HasFullPicture(const std::string& filePath) const
{
    return filePath.find("icon-") != std::string::npos && m_libraryBannerData &&
           m_libraryBannerData->LibraryBannerType != EnumLibraryBannerType::OfflineBanner && !m_bIsLowMemoryDevice;
}

void UILibraryBannerItemBase::CancelLoadLevelIconCancellationToken()
{
    // An empty source means that no load has been started since the last cancel, so calling this
    // twice does no harm.
    if (!m_waitLoadIconCancellationTokenSource) return;
    m_waitLoadIconCancellationTokenSource->Cancel();
    m_waitLoadIconCancellationTokenSource.reset();
}

// The gate for a page's presses. The click is reported even when the page is still loading and the
// press is refused. A true answer also means that m_libraryBannerData is set, which the callers
// rely on when they read it.
bool UILibraryBannerItemBase::PressAccepted()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    SendBannerClickKt();
    return !Loading() && m_libraryBannerData;
}

// ---- the daily puzzle ----

void UILibraryBannerNewDailyPuzzleItem::SetData(std::shared_ptr<LibraryBannerData> data)
{
    // Has to come first, since everything below reads the record from m_libraryBannerData.
    UILibraryBannerItemBase::SetData(std::move(data));
    if (!m_libraryBannerData || !m_libraryBannerData->LevelData) return;
    PlacePicture(m_image, m_libraryBannerData->DisplayArea * kDailyPictureTravel);
    // Set before the icon path is built from it; LoadFullPicture and the key of the show event
    // read the same name later.
    m_sIconAssetName = m_libraryBannerData->LevelData->PictureUniqueName;
    WriteDescription();
    SetIconTexture(AssetUtility::GetLevelIconAsset(m_sIconAssetName));
    LoadTrophyTexture(m_libraryBannerData->LevelData->DisplayDate.Month()).Detach();
}

void UILibraryBannerNewDailyPuzzleItem::WriteDescription()
{
    if (!m_textDesc || !m_libraryBannerData || !m_libraryBannerData->LevelData) return;
    const tess::DateTime& day = m_libraryBannerData->LevelData->DisplayDate;
    m_textDesc->SetText(MenuKit::MonthDayText(day.Month(), day.Day()));
}

void UILibraryBannerNewDailyPuzzleItem::RefreshCellView()
{
    UILibraryBannerItemBase::RefreshCellView();
    if (m_libraryBannerData && m_libraryBannerData->LevelData)
        m_sIconAssetName = m_libraryBannerData->LevelData->PictureUniqueName;
    WriteDescription();
}

void UILibraryBannerNewDailyPuzzleItem::SetIconImageSize()
{
    if (m_image) m_image->GetNode().EditRect().sizeDelta = {kIconSize, kIconSize};
}

// The trophy loads with an empty token, apart from the page's own source, so restarting the icon
// does not stop it. After the wait the node reference tells whether the trophy still exists.
tess::Task<> UILibraryBannerNewDailyPuzzleItem::LoadTrophyTexture(int month)
{
    auto* trophy = MenuKit::Find<tess::RawImage>(GetNode(), "Trophy");
    if (!trophy) co_return;
    tess::Ref<tess::Node> node(&trophy->GetNode());
    auto texture = co_await SetTextureExtensions::SetTextureByResourcesAsync(
        trophy, AssetUtility::GetChallengeTrophyPath(month), 0, 3, {});
    // Made opaque only once its texture is in; a failed load leaves the alpha as it was.
    if (texture && node) trophy->SetAlpha(1);
}

void UILibraryBannerNewDailyPuzzleItem::OnClickPlay()
{
    // The order of the test matters: PressAccepted has to vouch for the record before its
    // LevelData is read.
    if (!PressAccepted() || !m_libraryBannerData->LevelData) return;
    MenuKit::OpenForm(EnumUIForm::UISelectLevelForm,
                      OpenSelectLevelFormParam::Create(m_image ? m_image->GetTexture() : nullptr,
                                                       m_libraryBannerData->LevelData, false,
                                                       EnumEntranceType::BannerChallenge, ""));
}

// ---- an ad banner ----

void UILibraryBannerADItem::SetData(std::shared_ptr<LibraryBannerData> data)
{
    UILibraryBannerItemBase::SetData(std::move(data));
    if (!m_libraryBannerData || !m_libraryBannerData->DrAdBanner) return;
    PlacePicture(m_image, m_libraryBannerData->DisplayArea * kPictureTravel);
    // The refresh fills m_sIconAssetName, so it must run before the path below is built from that
    // name.
    RefreshCellView();
    SetIconTexture(AssetUtility::GetLevelIconAsset(m_sIconAssetName));
}

void UILibraryBannerADItem::RefreshCellView()
{
    UILibraryBannerItemBase::RefreshCellView();
    if (!m_libraryBannerData || !m_libraryBannerData->DrAdBanner) return;
    const auto& ad = *m_libraryBannerData->DrAdBanner;
    m_sIconAssetName = ad.IconPicture;
    if (m_textName) m_textName->SetText(Loc::Get(ad.Name));
    // The description's key is the name's key with a suffix: a banner named "spring" looks up
    // "spring" and "spring_desc".
    if (m_textDesc) m_textDesc->SetText(Loc::Get(ad.Name + "_desc"));
}

void UILibraryBannerADItem::OnClickPlay()
{
    if (!PressAccepted()) return;
    MenuKit::OpenForm(EnumUIForm::UICategoriesForm, OpenCategoriesFormParam::Create(nullptr, m_libraryBannerData));
}

// ---- a collection ----

void UILibraryBannerCollectionItem::SetData(std::shared_ptr<LibraryBannerData> data)
{
    UILibraryBannerItemBase::SetData(std::move(data));
    if (!m_libraryBannerData || !m_libraryBannerData->CollectionData) return;
    PlacePicture(m_image, m_libraryBannerData->DisplayArea * kPictureTravel);
    m_sIconAssetName = m_libraryBannerData->IconPictureName;
    WriteTexts();
    SetIconTexture(AssetUtility::GetLevelIconAsset(m_sIconAssetName));
}

// Needs CollectionData, which both callers check first. Without a data manager the collection
// counts as locked and its price is shown.
void UILibraryBannerCollectionItem::WriteTexts()
{
    const auto& c = *m_libraryBannerData->CollectionData;
    bool locked = !(GameEntry::DataManager && GameEntry::DataManager->GetSomethingIsUnlock(c.Name));
    MenuKit::SetActive(GetNode().FindDeep("Price"), locked);
    if (auto* price = MenuKit::Find<tess::Text>(GetNode(), "Price/Text"))
        price->SetText("#coin " + std::to_string(c.Price));
    if (m_textName) m_textName->SetText(Loc::Get(c.Name));
    if (m_textDesc) m_textDesc->SetText(Loc::Get(c.Name + "_desc"));
}

void UILibraryBannerCollectionItem::RefreshCellView()
{
    UILibraryBannerItemBase::RefreshCellView();
    // Writing the texts again also checks the lock again, so the price goes away once the
    // collection has been unlocked.
    if (m_libraryBannerData && m_libraryBannerData->CollectionData) WriteTexts();
}

void UILibraryBannerCollectionItem::OnClickPlay()
{
    if (!PressAccepted() || !m_libraryBannerData->CollectionData) return;
    MenuKit::OpenForm(EnumUIForm::UICollectionForm,
                      OpenCollectionFormParam::Create(m_image ? m_image->GetTexture() : nullptr,
                                                      m_libraryBannerData->CollectionData));
}

// ---- offline ----

void UILibraryBannerOfflineItem::SetData(std::shared_ptr<LibraryBannerData> data)
{
    UILibraryBannerItemBase::SetData(std::move(data));
    if (!m_libraryBannerData) return;
    PlacePicture(m_image, m_libraryBannerData->DisplayArea * kPictureTravel);
    m_sIconAssetName = m_libraryBannerData->IconPictureName;
    // This kind takes its path from the category icons, and HasFullPicture refuses offline
    // banners, so the icon remains the page's only picture.
    SetIconTexture(AssetUtility::GetLevelCategoriesIconAsset(m_sIconAssetName));
}

// ---- a postcard event ----

void UILibraryBannerPostcardEventsItem::SetData(std::shared_ptr<LibraryBannerData> data)
{
    UILibraryBannerItemBase::SetData(std::move(data));
    if (!m_libraryBannerData || !m_libraryBannerData->PostcardEventsData) return;
    m_sIconAssetName = m_libraryBannerData->IconPictureName;
    if (m_textName) m_textName->SetText(Loc::Get(m_libraryBannerData->PostcardEventsData->Name));
    SetIconTexture(AssetUtility::GetLevelPostcardBannerIconAsset(m_sIconAssetName));
    RefreshCountdown();
    // A page given data again drops its old timer first; otherwise two would run and only the
    // newer could still be cancelled.
    CancelTimer();
    if (GameEntry::Timer)
        m_timer =
            GameEntry::Timer->Register(kCountdownSeconds, [this] { RefreshCountdown(); }, nullptr, true, true, this);
}

// The size comes from the texture itself, so this has to run after the texture is in, as it does
// in LoadIcon.
void UILibraryBannerPostcardEventsItem::SetIconImageSize()
{
    if (m_image) m_image->SetNativeSize();
}

void UILibraryBannerPostcardEventsItem::RefreshCellView()
{
    UILibraryBannerItemBase::RefreshCellView();
    if (!m_libraryBannerData || !m_libraryBannerData->PostcardEventsData) return;
    // The name is kept in step with the record because later picture loads build their path from
    // it.
    m_sIconAssetName = m_libraryBannerData->IconPictureName;
    if (m_textName) m_textName->SetText(Loc::Get(m_libraryBannerData->PostcardEventsData->Name));
    RefreshCountdown();
}

void UILibraryBannerPostcardEventsItem::RefreshCountdown()
{
    auto* text = MenuKit::Find<tess::Text>(GetNode(), "Countdown");
    if (!text || !m_libraryBannerData || !m_libraryBannerData->PostcardEventsData) return;
    tess::TimeSpan t = m_libraryBannerData->PostcardEventsData->EndDisplayDate - tess::DateTime::Now();
    int days = static_cast<int>(t.TotalDays());
    // Counts the hour in progress as a whole one and stays within 1 to 23. With 50.5 hours left,
    // 50 % 24 + 1 gives "2d 3h"; with 47.5 hours left, 47 % 24 + 1 would be 24 and is held to "1d
    // 23h".
    int hours = std::clamp(static_cast<int>(t.TotalHours()) % 24 + 1, 1, 23);
    text->SetText(fmt::format("{}d {}h", days, hours));
}

void UILibraryBannerPostcardEventsItem::CancelTimer()
{
    if (m_timer) m_timer->Cancel();
    m_timer.reset();
}

void UILibraryBannerPostcardEventsItem::OnDestroy()
{
    UILibraryBannerItemBase::OnDestroy();
    // The timer's callback holds a bare pointer to this page, so it must not outlive it.
    CancelTimer();
}

void UILibraryBannerPostcardEventsItem::OnClickPlay()
{
    if (!PressAccepted() || !m_libraryBannerData->PostcardEventsData) return;
    MenuKit::OpenForm(EnumUIForm::UIPostcardEventsForm,
                      OpenPostcardEventsFormParam::Create(m_image ? m_image->GetTexture() : nullptr,
                                                          m_libraryBannerData->PostcardEventsData));
}

// ---- the cell ----

bool UILibraryBannerCell::SetAttribute(const std::string& name, const std::string& value)
{
    // A name that is none of these changes nothing and is answered with false.
    if (name == "pointDefaultColor")
        m_pointDefaultColor = tess::ParseColor(value);
    else if (name == "pointSelectedColor")
        m_pointSelectedColor = tess::ParseColor(value);
    else if (name == "pointDefaultSize")
        m_pointDefaultSize = tess::ParseVec2(value);
    else if (name == "pointSelectedSize")
        m_pointSelectedSize = tess::ParseVec2(value);
    else if (name == "pointTweenDuration")
        m_pointTweenDuration = tess::ParseFloat(value);
    else
        return false;
    return true;
}

// Copies the layout's attributes alone. The carousel, the templates and the dots are found by
// OnCreate among the cell's own children.
void UILibraryBannerCell::CopyFrom(const tess::Component& other)
{
    auto* o = dynamic_cast<const UILibraryBannerCell*>(&other);
    if (!o) return;
    m_pointDefaultColor = o->m_pointDefaultColor;
    m_pointSelectedColor = o->m_pointSelectedColor;
    m_pointDefaultSize = o->m_pointDefaultSize;
    m_pointSelectedSize = o->m_pointSelectedSize;
    m_pointTweenDuration = o->m_pointTweenDuration;
}

void UILibraryBannerCell::OnCreate()
{
    tess::Node& n = GetNode();
    m_carousel = MenuKit::Find<tess::Carousel>(n, "Carousel");
    // A missing template is still added, as null, so that positions keep matching the kinds in
    // TemplateFor and Build can skip that kind.
    for (const char* name : {"DailyPuzzlePage", "ADPage", "CollectionPage", "OfflinePage", "PostcardPage"})
        m_templates.push_back(n.FindDeep(name));
    // Dots are numbered from Dot0, and the first gap ends the row. Their number also limits how
    // many pages Build makes.
    for (int i = 0;; ++i) {
        auto* dot = MenuKit::Find<tess::Image>(n, "Dot" + std::to_string(i));
        if (!dot) break;
        dot->SetColor(m_pointDefaultColor);
        dot->GetNode().EditRect().sizeDelta = m_pointDefaultSize;
        dot->GetNode().SetActive(false);
        m_pointImages.push_back(dot);
    }
    if (m_carousel) {
        // At this moment m_iCurrentSelectedIndex still names the page being left;
        // OnBannerCellSelected overwrites it as its last step.
        m_carousel->onCentred.Add(*this, [this](int index) { OnBannerCellSelected(index, m_iCurrentSelectedIndex); });
    }
    if (GameEntry::Event) {
        GameEntry::Event->Subscribe(MainViewPauseBannerAutoMoveEventArgs::EventId(),
                                    {this, &UILibraryBannerCell::OnMainViewPauseBannerAutoMoveEvent});
        m_subscribed = true;
    }
}

tess::Node* UILibraryBannerCell::TemplateFor(int kind) const
{
    // The templates are listed in the kinds' order of the table: daily, ad, collection, offline, postcard.
    static constexpr int kOrder[] = {0, 1, 2, 3, 4};
    return kind >= 0 && kind < 5 ? m_templates[kOrder[kind]] : nullptr;
}

void UILibraryBannerCell::SetData(tess::RecyclingList* parentList)
{
    m_parentList = parentList ? &parentList->GetNode() : nullptr;
    LevelDataComponent* catalogue = GameEntry::LevelData;
    if (!catalogue) return;
    DataManagerComponent* data = GameEntry::DataManager;
    // The offline pages stand in on a first launch whose version request failed.
    bool offline = GameEntry::Resource && GameEntry::Resource->RemoteVersionRequestFailed() && data &&
                   data->AppLaunchCount() == 1 && !catalogue->IsResourceUpdateSucceed();
    const auto& list = offline ? catalogue->OfflineLineBannerDataList() : catalogue->LibraryBannerDataList();
    // A rebuilt catalogue makes new banner records; the same records refresh the built pages.
    if (m_bannerDataList && list == m_bannerDataKeep) {
        // A page that throws ends this refresh early, so the pages after it wait for the next one,
        // but the exception goes no further than the log.
        try {
            Refresh();
        } catch (const std::exception& e) {
            tess::Log::Warn("UILibraryBannerCell.Refresh: {}", e.what());
        }
        return;
    }
    m_bannerDataList = &list;
    // Shared pointers compare by address, so the test above means the very same records in the
    // same order. Holding copies keeps the old records alive, so a new record cannot land on an
    // old address and pass for it.
    m_bannerDataKeep = list;
    // Two pages stop at the ends; three or more go round.
    if (m_carousel) m_carousel->endless = list.size() > 2;
    for (size_t i = 0; i < m_pointImages.size(); ++i) {
        tess::Image* dot = m_pointImages[i];
        dot->GetNode().SetActive(i < list.size());
        // The colour tween runs on the image and the size tween on its node, so both are ended;
        // one left running would overwrite the reset below.
        tess::Tween::KillTweensOf(*dot);
        tess::Tween::KillTweensOf(dot->GetNode());
        dot->SetColor(m_pointDefaultColor);
        dot->GetNode().EditRect().sizeDelta = m_pointDefaultSize;
    }
    // A build still clearing old panels has to stop here, or two builds would fill the same
    // content.
    CancelAsyncTask();
    m_asyncTaskCancellationTokenSource.emplace();
    Build(list, m_asyncTaskCancellationTokenSource->Token()).Detach();
}

// The list is taken by value because the build may last several frames, in which the catalogue's
// own list can change.
tess::Task<> UILibraryBannerCell::Build(std::vector<std::shared_ptr<LibraryBannerData>> list,
                                        tess::CancellationToken token)
{
    if (!m_carousel) co_return;
    tess::Node* content = m_carousel->GetNode().Find("Content");
    if (!content) co_return;
    // Panels go one a frame; their pages are no longer reported or refreshed meanwhile.
    m_bannerItemList.clear();
    std::vector<tess::Ref<tess::Node>> old;
    // The children are gathered before any is destroyed, so that the walk by index does not depend
    // on a list that shrinks. The references show later whether a panel has already gone.
    for (size_t i = 0; i < content->ChildCount(); ++i) old.emplace_back(content->Child(i));
    for (auto& panel : old) {
        if (!panel) continue;
        panel->SetActive(false);
        panel->Destroy();
        co_await tess::NextFrame(token);
    }
    m_bannerItemList.clear();
    // Seven records with five dots give five pages, so each page has a dot of its own.
    for (size_t i = 0; i < list.size() && i < m_pointImages.size(); ++i) {
        tess::Node* tpl = TemplateFor(static_cast<int>(list[i]->LibraryBannerType));
        if (!tpl) continue;
        tess::Node* page = tpl->CloneInto(*content);
        page->SetActive(true);
        if (auto* item = page->GetComponent<UILibraryBannerItemBase>()) {
            m_bannerItemList.push_back(item);
            item->SetData(list[i]);
        }
    }
    // The carousel has to take in the new pages before it can jump to the first of them.
    m_carousel->Rebuild();
    m_carousel->JumpTo(0);
    m_bAllPicturesWanted = false;
    // Only the page in view gets its full picture now; AllPicturesDue decides when the others
    // follow.
    if (!m_bannerItemList.empty()) m_bannerItemList.front()->WantFullPicture();
    // A last index of -1 means that there is no dot to fade back and that the first one is set
    // without a tween.
    OnBannerCellSelected(0, -1);
}

// The remaining pictures come due once in each build: when half of the page's time is left, or as
// soon as the carousel moves, whichever is first.
bool UILibraryBannerCell::AllPicturesDue() const
{
    return !m_bAllPicturesWanted &&
           (m_fDelaySelectNextTime <= kAutoMoveSeconds / 2 || (m_carousel && m_carousel->Moving()));
}

void UILibraryBannerCell::WantAllPictures()
{
    m_bAllPicturesWanted = true;
    for (UILibraryBannerItemBase* item : m_bannerItemList) item->WantFullPicture();
}

void UILibraryBannerCell::Refresh()
{
    for (UILibraryBannerItemBase* item : m_bannerItemList) item->RefreshCellView();
}

void UILibraryBannerCell::RefreshCellView() { Refresh(); }

// Every selection starts the countdown again, so a page turned by hand also stays its full time.
// If both indices are the same, the second half kills the shrinking just begun and the dot ends up
// selected.
void UILibraryBannerCell::OnBannerCellSelected(int newIndex, int lastIndex)
{
    m_fDelaySelectNextTime = kAutoMoveSeconds;
    if (lastIndex >= 0 && lastIndex < static_cast<int>(m_pointImages.size())) {
        tess::Image* dot = m_pointImages[lastIndex];
        tess::Tween::KillTweensOf(*dot);
        tess::Tween::KillTweensOf(dot->GetNode());
        tess::Tween::SizeDelta(dot->GetNode(), m_pointDefaultSize, m_pointTweenDuration).SetId(kDotTweenId);
        tess::Tween::Color(*dot, m_pointDefaultColor, m_pointTweenDuration).SetId(kDotTweenId);
    }
    if (newIndex >= 0 && newIndex < static_cast<int>(m_pointImages.size())) {
        tess::Image* dot = m_pointImages[newIndex];
        tess::Tween::KillTweensOf(*dot);
        tess::Tween::KillTweensOf(dot->GetNode());
        if (lastIndex < 0) {
            // A banner just built shows its first page at once, as the dots were reset: on a
            // launch it is built under the splash, whose fade would otherwise begin over a page
            // still changing, and draw all of it again at each of its frames.
            dot->GetNode().EditRect().sizeDelta = m_pointSelectedSize;
            dot->SetColor(m_pointSelectedColor);
        } else {
            tess::Tween::SizeDelta(dot->GetNode(), m_pointSelectedSize, m_pointTweenDuration).SetId(kDotTweenId);
            tess::Tween::Color(*dot, m_pointSelectedColor, m_pointTweenDuration).SetId(kDotTweenId);
        }
    }
    m_iCurrentSelectedIndex = newIndex;
}

// The page that counts as seen, which needs the surrounding list to be at its top within
// kTopTolerance. Null if that list is gone or scrolled away, or if the index has no page, as while
// Build clears the old panels.
UILibraryBannerItemBase* UILibraryBannerCell::PageShownAtTop() const
{
    tess::Node* listNode = m_parentList.Get();
    auto* list = listNode ? listNode->GetComponent<tess::RecyclingList>() : nullptr;
    int count = static_cast<int>(m_bannerItemList.size());
    if (list && list->ScrollPosition() < kTopTolerance && m_iCurrentSelectedIndex >= 0 &&
        m_iCurrentSelectedIndex < count)
        return m_bannerItemList[m_iCurrentSelectedIndex];
    return nullptr;
}

// Has to mirror OnUpdate: work that is due now asks for every frame. The first two cases come
// before the pause test because OnUpdate also does them for a paused or single-page banner.
double UILibraryBannerCell::NextUpdate() const
{
    if (auto* page = PageShownAtTop(); page && page->BannerShowPending()) return tess::Time::kEveryFrame;
    if (!m_bAllPicturesWanted && !m_bannerItemList.empty() && AllPicturesDue()) return tess::Time::kEveryFrame;
    if (m_bIsPauseAutoMove || !m_carousel || m_carousel->PanelCount() < 2) return tess::Time::kNever;
    // The update that finds the delay run out turns the page: the one a frame after it ran out.
    float delay = std::max(0.0f, m_fDelaySelectNextTime);
    // The pictures beside the page in view are wanted halfway.
    if (!m_bAllPicturesWanted) delay = std::max(0.0f, m_fDelaySelectNextTime - kAutoMoveSeconds / 2);
    // With 3 seconds left and all pictures already wanted, this is now plus 3 seconds plus one
    // frame. The countdown runs in game time, hence the conversion for the loop.
    double runsOut = tess::Time::GameTime() + delay + tess::Time::kFrameSeconds;
    return tess::Time::RealTimeAt(runsOut);
}

void UILibraryBannerCell::OnUpdate(float dt)
{
    // Frames the loop slept through count down too.
    double skipped = tess::Time::SkippedGameTime();
    // SkippedGameTime is a running total, so only its growth is taken off: from 12.0 to 14.5 the
    // delay loses 2.5 seconds.
    m_fDelaySelectNextTime -= static_cast<float>(skipped - m_skippedSeen);
    m_skippedSeen = skipped;
    if (auto* page = PageShownAtTop()) page->SendBannerShowKt();
    if (!m_bannerItemList.empty() && AllPicturesDue()) WantAllPictures();
    if (m_bIsPauseAutoMove || !m_carousel || m_carousel->PanelCount() < 2) return;
    if (m_fDelaySelectNextTime <= 0) {
        // After the last page comes the first: with three pages, index 2 is followed by 0.
        int next = m_iCurrentSelectedIndex + 1 >= m_carousel->PanelCount() ? 0 : m_iCurrentSelectedIndex + 1;
        // The delay is not set back here; that happens when the carousel reports the centred page
        // and OnBannerCellSelected runs.
        m_carousel->SnapTo(next);
    }
    m_fDelaySelectNextTime -= dt;
}

void UILibraryBannerCell::OnEnable()
{
    // Time skipped while the cell was disabled must not count against the page, so the total is
    // read afresh before the next update.
    m_skippedSeen = tess::Time::SkippedGameTime();
    if (m_carousel && m_carousel->PanelCount() > 0) m_carousel->SnapTo(m_carousel->Centred());
}

void UILibraryBannerCell::OnMainViewPauseBannerAutoMoveEvent(tess::Object*, tess::GameEventArgs& e)
{
    m_bIsPauseAutoMove = static_cast<MainViewPauseBannerAutoMoveEventArgs&>(e).IsPause;
    // Resuming gives the page its full time again, not the rest it had before the pause.
    if (!m_bIsPauseAutoMove) m_fDelaySelectNextTime = kAutoMoveSeconds;
}

void UILibraryBannerCell::CancelAsyncTask()
{
    if (!m_asyncTaskCancellationTokenSource) return;
    m_asyncTaskCancellationTokenSource->Cancel();
    m_asyncTaskCancellationTokenSource.reset();
}

void UILibraryBannerCell::OnDestroy()
{
    CancelAsyncTask();
    // Stops the dots' tweens by the id that OnBannerCellSelected gives them, before the dots they
    // write to are gone.
    tess::Tween::KillById(kDotTweenId);
    // Only a cell that did subscribe in OnCreate unsubscribes, and only while the event component
    // still exists.
    if (m_subscribed && GameEntry::Event)
        GameEntry::Event->Unsubscribe(MainViewPauseBannerAutoMoveEventArgs::EventId(),
                                      {this, &UILibraryBannerCell::OnMainViewPauseBannerAutoMoveEvent});
}

}  // namespace Tessary2
