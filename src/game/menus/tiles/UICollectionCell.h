// A collection's tile in the library, the categories form and my puzzles: cover, title, a price
// tag while locked and the pictures finished. A tap opens the collection form (1004). A recycled
// tile cancels its cover load, so a late picture never lands on a tile showing another collection.
//
// Layout: "Cover" (a raw image under a mask), "Loading", "Name", "Price" (with "Text"), "Progress"
// (with "Fill" and "Text"), "Button".
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>

namespace tess {
class Node;
class Text;
class Image;
class RawImage;
class GameEventArgs;
}  // namespace tess

namespace Tessary2 {

class CollectionData;

class UICollectionCell final : public tess::Component {
public:
    void SetData(std::shared_ptr<CollectionData> collection);
    void RefreshCellView();
    void CancelLoadLevelIconCancellationToken();
    void OnCellViewWillRecycle() { CancelLoadLevelIconCancellationToken(); }
    void OnClick();
    const std::shared_ptr<CollectionData>& Collection() const { return m_collectionData; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    tess::Task<> SetIconTexture(std::string path, tess::CancellationToken token);
    void LoadCover();
    void UpdateUnlockState(tess::Object* sender, tess::GameEventArgs& e);
    // The tile's button: a press shrinks the tile, a release, a drag or leaving ends it.
    void TouchDown();
    void Release();

    tess::Text* m_textProgress = nullptr;  // children: live as long as the tile
    tess::Image* m_fillImage = nullptr;
    tess::Node* m_priceTag = nullptr;
    tess::Text* m_textPrice = nullptr;
    tess::Text* m_textName = nullptr;
    tess::RawImage* m_cover = nullptr;
    tess::Node* m_loadingBox = nullptr;
    std::shared_ptr<CollectionData> m_collectionData;
    std::optional<tess::CancellationSource> m_waitLoadIconCancellationTokenSource;
    bool m_subscribed = false;
};

}  // namespace Tessary2
