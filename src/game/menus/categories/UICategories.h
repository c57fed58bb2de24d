// Tab 2 of the main page, the picture categories as tiles two to a row, and form 1003, which
// lists one category's pictures (or, for category 2, its collections) or an ad banner's pictures.
// The bonus category's tile carries the last steps of the daily-bonus guide.
//
// Layouts: the tab's "List" (templates "CategoryRow"), each row's tiles "Item0", "Item1" (with
// "Picture", "Name", "Loading", "Guide", "Button"); the form's "Title", "Close", "List"
// (templates "LevelRow", "CollectionRow"), "JumpToTop" and "Empty".
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/VexoFormEx.h"
#include "game/menus/MenuKit.h"
#include "game/menus/UIBaseViewPart.h"

#include <memory>
#include <optional>
#include <vector>

namespace tess {
class RecyclingList;
class RawImage;
class Text;
class Node;
}  // namespace tess

namespace Tessary2 {

class DRLevelCategories;
class LibraryBannerData;

class UICategoriesItem final : public tess::Component {
public:
    void SetData(std::shared_ptr<const DRLevelCategories> category);
    void ResetUI();
    void RefreshCellView();
    void OnClick();
    bool IsCategories(int categoriesId) const;

protected:
    void OnCreate() override;
    void OnDestroy() override { CancelLoad(); }

private:
    tess::Task<> LoadIcon(std::string path, tess::CancellationToken token);
    void CancelLoad();
    // The tile's button: a press shrinks the tile, a release, a drag or leaving ends it.
    void TouchDown();
    void Release();

    tess::RawImage* m_picture = nullptr;  // children: live as long as the tile
    tess::Text* m_textName = nullptr;
    tess::Node* m_loadingBox = nullptr;
    tess::Node* m_goDailyBonusGuideBox = nullptr;
    std::optional<tess::CancellationSource> m_waitLoadIconCancellationTokenSource;
    std::shared_ptr<const DRLevelCategories> m_levelCategories;
};

class UICategoriesCell final : public tess::Component {
public:
    void SetDatas(const std::vector<std::shared_ptr<const DRLevelCategories>>& row);
    void RefreshCellView();
    void OnCellViewWillRecycle();

protected:
    void OnCreate() override;

private:
    std::vector<UICategoriesItem*> m_categorieItemss;
};

class UICategoriesViewPart final : public UIBaseViewPart {
public:
    static constexpr float kRowHeight = 238;

    void OnInit() override;
    void OnOpen() override;
    void OnResume() override;
    void Show(bool isShow) override;
    void OnClose() override;
    void LoadLevelDatas();

private:
    void OnOpenBonusGuideFormEvent(tess::Object*, tess::GameEventArgs&) { RefreshVisible(); }
    void RefreshVisible();

    tess::RecyclingList* m_list = nullptr;  // a child: lives as long as the view
    std::vector<std::vector<std::shared_ptr<const DRLevelCategories>>> m_levelCategoriesList;
    bool m_lastIshow = false;
    bool m_subscribed = false;
};

class UICategoriesForm final : public VexoFormEx {
public:
    static constexpr float kSingleRowHeight = 474, kRowHeight = 486;
    void UpdateLevelList();
    void OnClickClose();
    int RowCount() const { return static_cast<int>(m_levelList.size()); }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnResume() override;
    bool GetCanAndroidBackCloseForm() override;

private:
    void OnUpdateLevelList(tess::Object*, tess::GameEventArgs&) { UpdateLevelList(); }
    void OnMainViewJumpChildView(tess::Object*, tess::GameEventArgs&);
    tess::Task<> CloseLater();
    void Bind(tess::Node& cell, int index);

    tess::Text* m_textName = nullptr;  // children: live as long as the form
    tess::RecyclingList* m_list = nullptr;
    tess::Node* m_goEmptyBox = nullptr;
    MenuKit::JumpToTop m_jumpToTop;
    LevelDataComponent::Grid m_levelList;
    bool m_bIsCategories = false;
    std::string m_sCategoriesName;
    std::shared_ptr<const DRLevelCategories> m_levelCategories;
    std::shared_ptr<LibraryBannerData> m_libraryBannerData;
};

}  // namespace Tessary2
