/*
 * Shows the level categories as a recycled grid of tiles, and opens a form that lists the levels
 * of one category or one library banner. The tab hands each row of categories to a row cell, which
 * passes them on to its tiles; a tapped tile opens the form with its category as the parameter.
 * Both lists read their rows from a member vector through callbacks, so a change to the vector
 * shows only after a reload. Tiles load their pictures asynchronously and cancel the load when
 * they are reset or given another category. The guide mark on the bonus category follows a step
 * kept in the daily bonus data, which a tap on that tile moves on.
 */
#include "game/menus/categories/UICategories.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/SettingMgr.h"
#include "game/data/tables/DRLevelCategories.h"
#include "game/data/tables/DRNewAdBanner.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/Utilities.h"
#include "game/menus/tiles/UICollectionCell.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
constexpr float kPressScale = 0.95f, kPressSeconds = 0.1f;

// The guide is up in steps 1 and 2 only; `OnClick` sets step 3, which ends it.
bool BonusGuideShown()
{
    if (!GameEntry::DataManager) return false;
    int step = GameEntry::DataManager->DailyBonusData().BonusGuidStep();
    return step == 1 || step == 2;
}
}  // namespace

// ---- a tile ----

void UICategoriesItem::OnCreate()
{
    tess::Node& n = GetNode();
    m_picture = MenuKit::Find<tess::RawImage>(n, "Picture");
    m_textName = MenuKit::Find<tess::Text>(n, "Name");
    m_loadingBox = n.FindDeep("Loading");
    m_goDailyBonusGuideBox = n.FindDeep("Guide");
    tess::Node* button = n.FindDeep("Button");
    MenuKit::OnClick(button, *this, [this] { OnClick(); });
    MenuKit::OnPress(button, *this, [this] { TouchDown(); }, [this] { Release(); });
}

// A null category marks an unused place in a row: the tile hides and lets go of its picture. A
// rebind with the same category keeps the picture that is there.
void UICategoriesItem::SetData(std::shared_ptr<const DRLevelCategories> category)
{
    if (!category) {
        GetNode().SetActive(false);
        ResetUI();
        return;
    }
    // Has to be worked out before the new category replaces the old one. The texture is part of
    // the test because `ResetUI` clears it but keeps the category, so a recycled tile loads again
    // even for the same id.
    bool same = m_levelCategories && m_levelCategories->Id() == category->Id() && m_picture && m_picture->GetTexture();
    m_levelCategories = std::move(category);
    GetNode().SetActive(true);
    // Runs before the early return, so the name and guide mark are brought up to date even when
    // the picture is kept.
    RefreshCellView();
    if (same) return;
    SetActive(m_loadingBox, true);
    // The earlier load is stopped before its source is replaced; otherwise it could finish late
    // and put the previous category's picture on this tile.
    CancelLoad();
    m_waitLoadIconCancellationTokenSource.emplace();
    LoadIcon(AssetUtility::GetLevelCategoriesIconAsset(m_levelCategories->IconPicture),
             m_waitLoadIconCancellationTokenSource->Token())
        .Detach();
}

void UICategoriesItem::ResetUI()
{
    // The loading box also locks the tile, because `OnClick` ignores taps while it is active.
    SetActive(m_loadingBox, true);
    if (m_picture) m_picture->SetTexture(nullptr);
    CancelLoad();
}

void UICategoriesItem::RefreshCellView()
{
    if (!m_levelCategories) return;
    if (m_textName) m_textName->SetText(Loc::Get(m_levelCategories->Name));
    bool bonus = GameEntry::LevelData && m_levelCategories->Id() == GameEntry::LevelData->BonusCategoriesId();
    SetActive(m_goDailyBonusGuideBox, bonus && BonusGuideShown());
}

// Takes path and token by value because the detached task goes on after `SetData` has returned and
// its temporaries are gone. When no texture comes back, the loading box stays up and the tile
// stays locked.
tess::Task<> UICategoriesItem::LoadIcon(std::string path, tess::CancellationToken token)
{
    auto texture = co_await SetTextureExtensions::SetTextureByResourcesAsync(m_picture, path, 0, 3, token);
    if (texture) SetActive(m_loadingBox, false);
}

void UICategoriesItem::CancelLoad()
{
    if (!m_waitLoadIconCancellationTokenSource) return;
    m_waitLoadIconCancellationTokenSource->Cancel();
    m_waitLoadIconCancellationTokenSource.reset();
}

bool UICategoriesItem::IsCategories(int categoriesId) const
{
    return m_levelCategories && m_levelCategories->Id() == categoriesId;
}

void UICategoriesItem::OnClick()
{
    if (!m_levelCategories || (m_loadingBox && m_loadingBox->ActiveSelf()) || MenuKit::AnyTileDialogOpen()) return;
    if (GameEntry::LevelData && m_levelCategories->Id() == GameEntry::LevelData->BonusCategoriesId()) {
        // `DataManager` needs no check of its own here: `BonusGuideShown` returns false without
        // it.
        if (BonusGuideShown()) GameEntry::DataManager->DailyBonusData().SetBonusGuidStep(3);
        SetActive(m_goDailyBonusGuideBox, false);
    }
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::PlayButtonSound();
    // The form's parameter wants a non-const pointer. The cast shares the same table row and makes
    // no copy, so nothing may write through it.
    auto row = std::const_pointer_cast<DRLevelCategories>(m_levelCategories);
    MenuKit::OpenForm(EnumUIForm::UICategoriesForm, OpenCategoriesFormParam::Create(row, nullptr));
}

void UICategoriesItem::TouchDown()
{
    // Press and release both end the running tween first, so that two tweens never pull at the
    // scale together. After a quick tap, the release starts from whatever size the press had
    // reached.
    tess::Tween::KillTweensOf(GetNode());
    tess::Tween::Scale(GetNode(), kPressScale, kPressSeconds);
}

void UICategoriesItem::Release()
{
    tess::Tween::KillTweensOf(GetNode());
    tess::Tween::Scale(GetNode(), 1.f, kPressSeconds);
}

// ---- a row ----

void UICategoriesCell::OnCreate()
{
    // Collects "Item0", "Item1" and so on up to the first missing name, so the numbering in the
    // layout must have no gap: with "Item0", "Item1" and "Item3", only two tiles are used.
    for (int i = 0;; ++i) {
        auto* item = MenuKit::Find<UICategoriesItem>(GetNode(), "Item" + std::to_string(i));
        if (!item) break;
        m_categorieItemss.push_back(item);
    }
}

void UICategoriesCell::SetDatas(const std::vector<std::shared_ptr<const DRLevelCategories>>& row)
{
    // Places past the end of a short row get null and hide, which also clears what a recycled cell
    // showed before. With three tiles and two categories, the third tile disappears.
    for (size_t i = 0; i < m_categorieItemss.size(); ++i)
        m_categorieItemss[i]->SetData(i < row.size() ? row[i] : nullptr);
}

void UICategoriesCell::RefreshCellView()
{
    for (auto* item : m_categorieItemss) item->RefreshCellView();
}

void UICategoriesCell::OnCellViewWillRecycle()
{
    // A row leaving the screen gives up its textures and running loads; `SetDatas` starts them
    // again when the cell is reused.
    for (auto* item : m_categorieItemss) item->ResetUI();
}

// ---- the tab ----

void UICategoriesViewPart::OnInit()
{
    m_list = MenuKit::Find<tess::RecyclingList>(GetNode(), "List");
    if (!m_list) return;
    m_list->lookAhead = 1000;
    tess::RecyclingList::Source source;
    source.count = [this] { return static_cast<int>(m_levelCategoriesList.size()); };
    source.sizeOf = [](int) { return kRowHeight; };
    source.bind = [this](tess::Node& cell, int i) {
        // The index is checked because `OnClose` empties the vector without reloading the list,
        // which may still know the old row count.
        if (auto* c = cell.GetComponent<UICategoriesCell>(); c && i < static_cast<int>(m_levelCategoriesList.size()))
            c->SetDatas(m_levelCategoriesList[i]);
    };
    m_list->SetSource(std::move(source));
}

void UICategoriesViewPart::OnOpen()
{
    // Guards against a second subscription when the tab is opened twice without a close. If the
    // event component is missing, the flag stays false and the next open tries again.
    if (m_subscribed || !GameEntry::Event) return;
    GameEntry::Event->Subscribe(RefreshDailyBonusGuideStateEventArgs::EventId(),
                                {this, &UICategoriesViewPart::OnOpenBonusGuideFormEvent});
    m_subscribed = true;
}

void UICategoriesViewPart::OnClose()
{
    if (m_subscribed && GameEntry::Event)
        GameEntry::Event->Unsubscribe(RefreshDailyBonusGuideStateEventArgs::EventId(),
                                      {this, &UICategoriesViewPart::OnOpenBonusGuideFormEvent});
    m_subscribed = false;
    // An empty vector is what makes the next `Show` load the categories afresh.
    m_levelCategoriesList.clear();
}

void UICategoriesViewPart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    if (isShow) {
        // Loaded on first showing and then kept, so switching between tabs does not rebuild the
        // list.
        if (m_levelCategoriesList.empty()) LoadLevelDatas();
        // Sent only on the change from hidden to shown; a repeated `Show(true)` does not count as
        // another visit.
        if (!m_lastIshow) KTData::Event::Send(KTData::Event::enter_game_mainpage("categories"));
    }
    m_lastIshow = isShow;
}

void UICategoriesViewPart::LoadLevelDatas()
{
    m_levelCategoriesList.clear();
    if (GameEntry::LevelData) m_levelCategoriesList = GameEntry::LevelData->LevelCategories();
    if (m_list) m_list->Reload();
}

// Updates names and guide marks on the rows now on screen, without a reload and without touching
// pictures. Other rows get the current state when they are bound.
void UICategoriesViewPart::RefreshVisible()
{
    if (!m_list) return;
    for (int row : m_list->LiveRows())
        if (tess::Node* cell = m_list->CellAt(row))
            if (auto* c = cell->GetComponent<UICategoriesCell>()) c->RefreshCellView();
}

void UICategoriesViewPart::OnResume() { RefreshVisible(); }

// ---- the form ----

void UICategoriesForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_textName = MenuKit::Find<tess::Text>(n, "Title");
    m_list = MenuKit::Find<tess::RecyclingList>(n, "List");
    m_goEmptyBox = n.FindDeep("Empty");
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { OnClickClose(); });
    if (m_list) {
        m_list->lookAhead = 1000;
        tess::RecyclingList::Source source;
        source.count = [this] { return static_cast<int>(m_levelList.size()); };
        // Picks the cell layout by what the row holds; `Bind` makes the same distinction, so the
        // two must change together.
        source.templateOf = [this](int i) -> std::string {
            return std::holds_alternative<std::shared_ptr<CollectionData>>(m_levelList[i]) ? "CollectionRow"
                                                                                           : "LevelRow";
        };
        // A row holding one level gets the single-row height, as does a collection; a row of two
        // or more gets `kRowHeight`.
        source.sizeOf = [this](int i) {
            if (auto* row = std::get_if<std::vector<std::shared_ptr<LevelData>>>(&m_levelList[i]))
                return row->size() == 1 ? kSingleRowHeight : kRowHeight;
            return kSingleRowHeight;
        };
        source.bind = [this](tess::Node& cell, int i) { Bind(cell, i); };
        m_list->SetSource(std::move(source));
        if (auto* view = m_list->View())
            view->onValueChanged.Add(*this, [this](glm::vec2) { m_jumpToTop.OnScrolled(m_list->ScrollPosition()); });
    }
    m_jumpToTop.Bind(n.FindDeep("JumpToTop"), *this, [this] {
        if (m_list) MenuKit::ScrollToTop(*m_list);
    });
}

void UICategoriesForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Cleared on every open, since the name is passed to the level cells and a banner must not
    // carry the name of a category shown earlier.
    m_sCategoriesName.clear();
    if (auto* param = userData.As<OpenCategoriesFormParam>()) {
        if (param->LevelCategories) {
            m_levelCategories = param->LevelCategories;
            m_bIsCategories = true;
            KTData::Event::enter_category_page e;
            e.category_name = m_levelCategories->Name;
            KTData::Event::Send(e);
            if (m_textName) m_textName->SetText(Loc::Get(m_levelCategories->Name));
            m_sCategoriesName = m_levelCategories->Name;
        } else if (param->LibraryBannerData) {
            // `m_levelCategories` may still hold the category of an earlier opening, so this flag,
            // not the pointer, decides what the list shows.
            m_bIsCategories = false;
            m_libraryBannerData = param->LibraryBannerData;
            if (m_textName) {
                if (m_libraryBannerData->LibraryBannerType == EnumLibraryBannerType::ADBanner &&
                    m_libraryBannerData->DrAdBanner)
                    m_textName->SetText(Loc::Get(m_libraryBannerData->DrAdBanner->Name));
                else if (m_libraryBannerData->LibraryBannerType == EnumLibraryBannerType::Collection)
                    m_textName->SetText(Loc::Get(m_libraryBannerData->Name));
            }
        }
        UpdateLevelList();
        // `UpdateLevelList` reloads while keeping the scroll place, which suits a refresh; a new
        // opening has to go back to the top afterwards.
        if (m_list) m_list->SetScrollPosition(0);
    }
    Subscribe(MainViewJumpChildEventArgs::EventId(), {this, &UICategoriesForm::OnMainViewJumpChildView});
    Subscribe(UpdatePuzzleLevelsEventArgs::EventId(), {this, &UICategoriesForm::OnUpdateLevelList});
}

void UICategoriesForm::UpdateLevelList()
{
    LevelDataComponent* catalogue = GameEntry::LevelData;
    // Returns before the rows are cleared, so without a catalogue the list keeps what it had.
    if (!catalogue) return;
    m_levelList.clear();
    if (m_bIsCategories && m_levelCategories) {
        auto* store = CloudBackup::Runtime::SettingMgr::Instance();
        // Finished levels are shown unless the setting says otherwise; a missing settings store
        // counts as shown too.
        bool showCompleted = !store || store->GetBool("ShowCompletedLevel", true);
        m_levelList = catalogue->GetLevelsByCategoriesId(m_levelCategories->Id(), showCompleted);
    } else if (m_libraryBannerData) {
        for (auto& group :
             Utilities::GetGroupLists(m_libraryBannerData->LevelDataList, catalogue->NumberOfCellsPreRow()))
            m_levelList.emplace_back(group);
    }
    // Only the bonus category has an empty message. Any other category without rows shows an empty
    // list.
    bool emptyBonus = m_bIsCategories && m_levelCategories &&
                      m_levelCategories->Id() == catalogue->BonusCategoriesId() && m_levelList.empty();
    SetActive(m_goEmptyBox, emptyBonus);
    if (m_list) {
        SetActive(&m_list->GetNode(), !emptyBonus);
        // With the empty message up, the list is hidden and not reloaded, so it can still hold its
        // former row count; the range check in `Bind` covers that.
        if (!emptyBonus) MenuKit::ReloadKeepingPlace(*m_list);
    }
}

void UICategoriesForm::Bind(tess::Node& cell, int i)
{
    if (i >= static_cast<int>(m_levelList.size())) return;
    if (auto* collection = std::get_if<std::shared_ptr<CollectionData>>(&m_levelList[i])) {
        if (auto* c = cell.GetComponent<UICollectionCell>()) c->SetData(*collection);
    } else if (auto* row = std::get_if<std::vector<std::shared_ptr<LevelData>>>(&m_levelList[i])) {
        // The cell also receives its row index and where it is shown; for a banner the category
        // name is empty.
        if (auto* c = cell.GetComponent<UILevelCell>())
            c->SetDatas(*row, i, m_bIsCategories ? EnumLevelCellType::Categories : EnumLevelCellType::Library,
                        m_sCategoriesName, nullptr);
    }
}

void UICategoriesForm::OnResume()
{
    VexoFormEx::OnResume();
    if (m_levelList.empty() || !m_list) return;
    // Refreshes only the rows on screen, in place. A live cell may be of either kind, so each is
    // asked for both components.
    for (int row : m_list->LiveRows())
        if (tess::Node* cell = m_list->CellAt(row)) {
            if (auto* c = cell->GetComponent<UILevelCell>()) c->RefreshCellView();
            if (auto* c = cell->GetComponent<UICollectionCell>()) c->RefreshCellView();
        }
}

void UICategoriesForm::OnMainViewJumpChildView(tess::Object*, tess::GameEventArgs&) { CloseLater().Detach(); }

// Waits two frames so that the form does not close inside the dispatch of the event that asked for
// it, while other handlers may still be running.
tess::Task<> UICategoriesForm::CloseLater()
{
    co_await tess::NextFrame();
    co_await tess::NextFrame();
    OnClickClose();
}

void UICategoriesForm::OnClickClose()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
}

// With a form open in the "Popup" group, the back key must not close this one underneath it. A
// missing UI component or group counts as no popup.
bool UICategoriesForm::GetCanAndroidBackCloseForm()
{
    if (!GameEntry::UI) return true;
    tess::UIGroup* popup = GameEntry::UI->GetUIGroup("Popup");
    return !popup || popup->UIFormCount() == 0;
}

}  // namespace Tessary2
