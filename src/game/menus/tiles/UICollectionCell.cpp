/*
 * Shows one collection on a reusable tile and opens its form on a tap. SetData takes the
 * collection, fills the texts, progress and price tag, and starts a cover load unless the right
 * picture is already there. The load runs detached, tied to a cancellation source that a new load,
 * recycling or destruction cancels. The loading box also acts as a gate, since taps are ignored
 * while it is up. Between calls to SetData, the unlock event keeps the price tag current.
 */
#include "game/menus/tiles/UICollectionCell.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/Utilities.h"
#include "game/menus/MenuKit.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr float kPressScale = 0.95f, kPressSeconds = 0.1f;
constexpr float kCoverOffset = 256;  // the cover's travel for a display area of 1
constexpr int kUpdateRetries = 3;
}  // namespace

void UICollectionCell::OnCreate()
{
    tess::Node& n = GetNode();
    m_textProgress = MenuKit::Find<tess::Text>(n, "Progress/Text");
    m_fillImage = MenuKit::Find<tess::Image>(n, "Progress/Bar/Fill");
    m_priceTag = n.FindDeep("Price");
    m_textPrice = MenuKit::Find<tess::Text>(n, "Price/Text");
    m_textName = MenuKit::Find<tess::Text>(n, "Name");
    m_cover = MenuKit::Find<tess::RawImage>(n, "Cover");
    m_loadingBox = n.FindDeep("Loading");
    tess::Node* button = n.FindDeep("Button");
    MenuKit::OnClick(button, *this, [this] { OnClick(); });
    MenuKit::OnPress(button, *this, [this] { TouchDown(); }, [this] { Release(); });
    // The handler is bound to this tile, so OnDestroy must take it back; m_subscribed records that
    // there is something to take back.
    if (GameEntry::Event) {
        GameEntry::Event->Subscribe(UnlockCollectionLevelsEventArgs::EventId(),
                                    {this, &UICollectionCell::UpdateUnlockState});
        m_subscribed = true;
    }
}

void UICollectionCell::OnDestroy()
{
    if (m_subscribed && GameEntry::Event)
        GameEntry::Event->Unsubscribe(UnlockCollectionLevelsEventArgs::EventId(),
                                      {this, &UICollectionCell::UpdateUnlockState});
    // The detached load still writes to this tile's children after each wait, so it is cancelled
    // before they go.
    CancelLoadLevelIconCancellationToken();
}

void UICollectionCell::SetData(std::shared_ptr<CollectionData> collection)
{
    // Compared before the member is replaced. A texture must be present too: when an earlier load
    // was cancelled or failed, the same collection starts its cover load again.
    bool sameCover = m_collectionData && collection && m_collectionData->IconPicture == collection->IconPicture &&
                     m_cover && m_cover->GetTexture();
    m_collectionData = std::move(collection);
    // A null collection leaves the tile looking as it did, but taps and refreshes then do nothing.
    if (!m_collectionData) return;
    if (m_textName) m_textName->SetText(Loc::Get(m_collectionData->Name));
    if (m_textPrice) m_textPrice->SetText("#coin " + std::to_string(m_collectionData->Price));
    // A display area of 0 leaves the cover on its anchor, and -1 puts it at -256.
    if (m_cover) m_cover->GetNode().EditRect().anchoredPosition = {0, m_collectionData->DisplayArea * kCoverOffset};
    RefreshCellView();
    MenuKit::SetActive(m_priceTag, !m_collectionData->IsUnlock());
    if (!sameCover) LoadCover();
}

void UICollectionCell::LoadCover()
{
    MenuKit::SetActive(m_loadingBox, true);
    // The former collection's picture must not stand under the new title while the load runs.
    if (m_cover) m_cover->SetTexture(nullptr);
    CancelLoadLevelIconCancellationToken();
    m_waitLoadIconCancellationTokenSource.emplace();
    SetIconTexture(AssetUtility::GetLevelIconAsset(m_collectionData->IconPicture),
                   m_waitLoadIconCancellationTokenSource->Token())
        .Detach();
}

// Can be called alone to bring the progress up to date; the price tag and the cover are not
// touched. With 3 of 12 finished the text is "3/12" and the bar is filled to 0.25.
void UICollectionCell::RefreshCellView()
{
    if (!m_collectionData) return;
    if (m_textName) m_textName->SetText(Loc::Get(m_collectionData->Name));
    int total = static_cast<int>(m_collectionData->LevelList.size());
    int done = m_collectionData->FinishedCount();
    if (m_textProgress) m_textProgress->SetText(fmt::format("{}/{}", done, total));
    // A collection without pictures has nothing finished.
    if (m_fillImage) m_fillImage->SetFillAmount(total > 0 ? static_cast<float>(done) / total : 0.f);
}

// Loads in two steps: the icon first, which makes the tile usable, then the full level texture in
// its place. The collection is read again for the second step, so it is tested for null after the
// wait.
tess::Task<> UICollectionCell::SetIconTexture(std::string path, tess::CancellationToken token)
{
    auto texture = co_await SetTextureExtensions::SetTextureByResourcesAsync(m_cover, path, 0, kUpdateRetries, token);
    // By now the loading box may belong to a newer load, so a cancelled one must not hide it. When
    // the icon fails, the box stays up and OnClick keeps ignoring the tile.
    if (!texture || token.IsCancelled()) co_return;
    MenuKit::SetActive(m_loadingBox, false);
    // The full texture is fetched just for paths containing "icon-" and is left out on low-memory
    // devices, where the icon remains the cover.
    if (path.find("icon-") != std::string::npos && !Utilities::IsLowMemoryDevice(2) && m_collectionData) {
        co_await SetTextureExtensions::SetTextureByResourcesAsync(
            m_cover, AssetUtility::GetLevelTextureAsset(m_collectionData->IconPicture), 0, kUpdateRetries, token);
    }
}

void UICollectionCell::CancelLoadLevelIconCancellationToken()
{
    if (!m_waitLoadIconCancellationTokenSource) return;
    m_waitLoadIconCancellationTokenSource->Cancel();
    m_waitLoadIconCancellationTokenSource.reset();
}

void UICollectionCell::UpdateUnlockState(tess::Object*, tess::GameEventArgs&)
{
    // The event may concern another collection, so the tile asks its own collection instead of
    // reading the arguments.
    if (m_collectionData) MenuKit::SetActive(m_priceTag, !m_collectionData->IsUnlock());
}

void UICollectionCell::OnClick()
{
    // The form is handed the texture now on the tile, so a tap waits until the cover is there.
    if (!m_collectionData || (m_loadingBox && m_loadingBox->ActiveSelf()) || MenuKit::AnyTileDialogOpen()) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::PlayButtonSound();
    MenuKit::OpenForm(EnumUIForm::UICollectionForm,
                      OpenCollectionFormParam::Create(m_cover ? m_cover->GetTexture() : nullptr, m_collectionData));
}

void UICollectionCell::TouchDown()
{
    // A quick press and release would otherwise leave two tweens pulling the scale towards
    // different values.
    tess::Tween::KillTweensOf(GetNode());
    tess::Tween::Scale(GetNode(), kPressScale, kPressSeconds);
}

void UICollectionCell::Release()
{
    tess::Tween::KillTweensOf(GetNode());
    tess::Tween::Scale(GetNode(), 1.f, kPressSeconds);
}

}  // namespace Tessary2
