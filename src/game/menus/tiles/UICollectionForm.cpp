/*
 * Presents one collection with its cover, an unlock button and its levels in a recycling list.
 * OnInit gives the list callbacks that read m_levelList when called, so OnOpen has to fill that
 * before it reloads the list. The cover loads all take their token from NextCoverLoad, which
 * cancels the one before, so an older picture cannot replace a newer one. Unlocks and resuming
 * refresh the live rows; the others read their state when they are bound.
 */
#include "game/menus/tiles/UICollectionForm.h"

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/Utils.h"
#include "game/menus/MenuKit.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

// The cover as wide as the screen, square, its shown part chosen by the collection.
void UICollectionForm::FitCover()
{
    // Before the first opening there is no collection and nothing to fit. On a canvas 1000 wide
    // the cover is 1000 by 1000, and a display area of 1 moves it by 250.
    if (!m_cover || !m_collectionData) return;
    float width = Utils::GetCanvasSize().x;
    m_cover->GetNode().EditRect().sizeDelta = {width, width};
    m_cover->GetNode().EditRect().anchoredPosition = {0, width * 0.25f * m_collectionData->DisplayArea};
}

// Does nothing for a texture that has all its levels. The asset path comes from the name of the
// texture on screen, not from the collection, so the same picture is fetched again in a larger
// size.
void UICollectionForm::RefitCover()
{
    if (!m_cover) return;
    const std::shared_ptr<tess::Texture>& shown = m_cover->GetTexture();
    if (!shown || shown->LevelsLeftOut() == 0) return;
    // The picture the page had in full; it is kept if its copies still serve.
    SetTextureExtensions::SetTextureByResourcesAsync(m_cover, AssetUtility::GetLevelTextureAsset(shown->Name()), 0, 3,
                                                     NextCoverLoad(), SetTextureExtensions::CanvasPixels())
        .Detach();
}

// The former source is cancelled before it is replaced, since the running load holds a token of
// its own and would otherwise carry on.
tess::CancellationToken UICollectionForm::NextCoverLoad()
{
    if (m_coverLoad) m_coverLoad->Cancel();
    m_coverLoad.emplace();
    return m_coverLoad->Token();
}

void UICollectionForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_textTitle = MenuKit::Find<tess::Text>(n, "Title");
    m_list = MenuKit::Find<tess::RecyclingList>(n, "List");
    m_textPrice = MenuKit::Find<tess::Text>(n, "Unlock/Text");
    m_buttonUnlock = n.FindDeep("Unlock");
    m_cover = MenuKit::Find<tess::RawImage>(n, "Cover");
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonUnlock, *this, [this] { OnClickUnlock(); });
    // A resize changes the cover's width and perhaps the resolution it needs, so both are redone.
    // A change of drawn scale leaves the layout alone and just needs the texture checked. While
    // the form is not available both are skipped, because OnOpen fits the cover again.
    if (tess::Scene* scene = Utils::Scene()) {
        scene->onCanvasResized.Add(*this, [this] {
            if (!Available()) return;
            FitCover();
            RefitCover();
        });
        scene->onDrawnScaleChanged.Add(*this, [this] {
            if (Available()) RefitCover();
        });
    }
    if (!m_list) return;
    m_list->lookAhead = 1000;
    tess::RecyclingList::Source source;
    source.count = [this] { return RowCount(); };
    source.sizeOf = [](int) { return kRowHeight; };
    // The index is tested because m_levelList may have changed since the list last counted its
    // rows. No mask is passed, so these tiles do not time how long they are seen.
    source.bind = [this](tess::Node& cell, int i) {
        if (auto* c = cell.GetComponent<UILevelCell>(); c && i < RowCount())
            c->SetDatas(m_levelList[i], i, EnumLevelCellType::Collection, "collection", nullptr);
    };
    m_list->SetSource(std::move(source));
}

void UICollectionForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // An opening without a collection keeps the former one and its rows; the list is still
    // reloaded and the events subscribed.
    if (auto* param = userData.As<OpenCollectionFormParam>(); param && param->Collection) {
        m_collectionData = param->Collection;
        if (m_textTitle) m_textTitle->SetText(Loc::Get(m_collectionData->Name));
        KTData::Event::enter_collections_page e(m_collectionData->Name);
        KTData::Event::Send(e);
        // Five levels become three rows, the last with one level; UILevelCell hides the tile left
        // over.
        m_levelList = Utilities::GetGroupLists(m_collectionData->LevelList, 2);
        if (m_textPrice) m_textPrice->SetText("#coin " + std::to_string(m_collectionData->Price));
        if (m_cover) {
            // What a former opening was still fetching is not this collection's cover.
            tess::CancellationToken load = NextCoverLoad();
            // Set even when null, so the cover of a former collection does not stay on screen
            // while the icon loads.
            m_cover->SetTexture(param->MainTexture);
            // Opened with no cover on screen, the form fetches its own.
            if (!param->MainTexture)
                SetTextureExtensions::SetTextureByResourcesAsync(
                    m_cover, AssetUtility::GetLevelIconAsset(m_collectionData->IconPicture), 0, 3, load)
                    .Detach();
            // Needs the new m_collectionData, whose display area decides the position.
            FitCover();
            // A page's picture, taken for a window that has grown since.
            if (param->MainTexture) RefitCover();
        }
        MenuKit::SetActive(m_buttonUnlock, !m_collectionData->IsUnlock());
    }
    if (m_list) {
        // Comes after m_levelList is replaced, because the reload asks RowCount for the new size.
        // The scroll position is reset since the list may still stand where an earlier opening
        // left it.
        m_list->Reload();
        m_list->SetScrollPosition(0);
    }
    Subscribe(UnlockCollectionLevelsEventArgs::EventId(), {this, &UICollectionForm::UpdateUnlockState});
    Subscribe(MainViewJumpChildEventArgs::EventId(), {this, &UICollectionForm::OnMainViewJumpChildView});
}

// Rows without a live cell need nothing here: binding runs SetDatas, which reads the current
// state.
void UICollectionForm::RefreshVisible()
{
    if (!m_list) return;
    for (int row : m_list->LiveRows())
        if (tess::Node* cell = m_list->CellAt(row))
            if (auto* c = cell->GetComponent<UILevelCell>()) c->RefreshCellView();
}

void UICollectionForm::OnResume()
{
    VexoFormEx::OnResume();
    if (!m_levelList.empty()) RefreshVisible();
}

// Opens a dialog and does not itself spend coins. Coins equal to the price are enough: at a price
// of 500, 500 coins lead to the unlock dialog and 499 to the insufficient-coins one. The button is
// hidden later, when the unlock event arrives.
void UICollectionForm::OnClickUnlock()
{
    if (MenuKit::HasForm(EnumUIForm::UISelectLevelForm) || !m_collectionData || !GameEntry::DataManager) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (GameEntry::DataManager->CoinCount() >= m_collectionData->Price) {
        MenuKit::OpenForm(EnumUIForm::UIUnlockCollectionForm,
                          OpenUnlockCollectionFormParam::Create(m_collectionData, nullptr));
    } else {
        // The dialog may outlive this form, so its callback holds a Ref and tests it before
        // closing.
        tess::Ref<UICollectionForm> self(this);
        MenuKit::OpenForm(EnumUIForm::UIInsufficientCoinsForm, OpenInsufficientCoinsFormParam::Create([self] {
                              if (self) self->OnClickClose();
                          }));
    }
}

void UICollectionForm::UpdateUnlockState(tess::Object*, tess::GameEventArgs&)
{
    RefreshVisible();
    if (m_collectionData) MenuKit::SetActive(m_buttonUnlock, !m_collectionData->IsUnlock());
}

// Started from an event handler; the one-frame wait keeps the form from closing inside that
// handler.
tess::Task<> UICollectionForm::CloseLater()
{
    co_await tess::NextFrame();
    OnClickClose();
}

void UICollectionForm::OnClickClose()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
}

// Back closes the form unless something is open in the "Popup" group. A missing UI component or
// group counts as nothing open.
bool UICollectionForm::GetCanAndroidBackCloseForm()
{
    if (!GameEntry::UI) return true;
    tess::UIGroup* popup = GameEntry::UI->GetUIGroup("Popup");
    return !popup || popup->UIFormCount() == 0;
}

}  // namespace Tessary2
