// A collection (form 1004): its cover and title, an unlock button with the price while it is
// locked, and its pictures as rows of two tiles. The button leads to the unlock dialog, or with
// too few coins to the insufficient-coins dialog; an unlock anywhere updates the form.
//
// Layout: "Title", "Close", "Cover", "Unlock" (with "Text"), "List" (template "LevelRow").
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"

#include <memory>
#include <optional>
#include <vector>

namespace tess {
class RecyclingList;
class RawImage;
class Text;
class Node;
class GameEventArgs;
}  // namespace tess

namespace Tessary2 {

class CollectionData;
class LevelData;

class UICollectionForm final : public VexoFormEx {
public:
    static constexpr float kRowHeight = 474;
    void OnClickClose();
    void OnClickUnlock();
    int RowCount() const { return static_cast<int>(m_levelList.size()); }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnResume() override;
    bool GetCanAndroidBackCloseForm() override;

private:
    void FitCover();
    // A cover handed over with the picture's larger copies left out takes the picture again when
    // the window draws it larger than they hold.
    void RefitCover();
    // A new source for the cover's next load, the one before given up.
    tess::CancellationToken NextCoverLoad();
    void UpdateUnlockState(tess::Object*, tess::GameEventArgs&);
    void OnMainViewJumpChildView(tess::Object*, tess::GameEventArgs&) { CloseLater().Detach(); }
    tess::Task<> CloseLater();
    void RefreshVisible();

    tess::Text* m_textTitle = nullptr;  // children: live as long as the form
    tess::RecyclingList* m_list = nullptr;
    tess::Text* m_textPrice = nullptr;
    tess::Node* m_buttonUnlock = nullptr;
    tess::RawImage* m_cover = nullptr;
    std::optional<tess::CancellationSource> m_coverLoad;  // the cover's load under way
    std::shared_ptr<CollectionData> m_collectionData;
    std::vector<std::vector<std::shared_ptr<LevelData>>> m_levelList;
};

}  // namespace Tessary2
