#include "game/menus/MenusComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/menus/UIBaseViewPart.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/menus/library/UILibraryViewPart.h"
#include "game/menus/main/MainToggleButton.h"
#include "game/menus/main/UIMainForm.h"
#include "game/menus/tiles/UICollectionCell.h"
#include "game/menus/tiles/UILevelCell.h"

namespace Tessary2 {

namespace {
// A tab whose view is not part of this page yet: it shows nothing.
class UIEmptyViewPart final : public UIBaseViewPart {
public:
    void OnInit() override {}
    void OnOpen() override {}
    void OnClose() override {}
};
}  // namespace

void RegisterMenusComponents()
{
    using tess::ComponentRegistry;
    ComponentRegistry::Register<UIMainForm>("UIMainForm");
    ComponentRegistry::Register<UIEmptyViewPart>("UIEmptyViewPart");
    ComponentRegistry::Register<MainToggleButton>("MainToggleButton");
    ComponentRegistry::Register<UILevelCell>("UILevelCell");
    ComponentRegistry::Register<UILevelItem>("UILevelItem");
    ComponentRegistry::Register<UICollectionCell>("UICollectionCell");
    ComponentRegistry::Register<UILibraryViewPart>("UILibraryViewPart");
    ComponentRegistry::Register<UILibraryBannerCell>("UILibraryBannerCell");
    ComponentRegistry::Register<UILibraryBannerNewDailyPuzzleItem>("UILibraryBannerNewDailyPuzzleItem");
    ComponentRegistry::Register<UILibraryBannerADItem>("UILibraryBannerADItem");
    ComponentRegistry::Register<UILibraryBannerCollectionItem>("UILibraryBannerCollectionItem");
    ComponentRegistry::Register<UILibraryBannerOfflineItem>("UILibraryBannerOfflineItem");
    ComponentRegistry::Register<UILibraryBannerPostcardEventsItem>("UILibraryBannerPostcardEventsItem");
}

}  // namespace Tessary2
