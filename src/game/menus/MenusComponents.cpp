/*
 * Enters the menus' component classes in the engine's registry, each under a string equal to its
 * class name. One function makes the calls in a row and keeps no state of its own. The type
 * argument is checked by the compiler, but the string beside it is not, so a typing error there
 * builds without complaint. The headers above supply the class definitions the calls use; several
 * of them declare more than one component, which is why there are fewer includes than calls.
 */
#include "game/menus/MenusComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/menus/account/UIAccountForms.h"
#include "game/menus/account/UIChoosePlayerDataForm.h"
#include "game/menus/categories/UICategories.h"
#include "game/menus/daily/UIChallengeForms.h"
#include "game/menus/daily/UIDailyList.h"
#include "game/menus/daily/UINewDaily.h"
#include "game/menus/debug/UIDebugForm.h"
#include "game/menus/dialogs/UISmallForms.h"
#include "game/menus/dialogs/UIUnlockForms.h"
#include "game/menus/dialogs/UIWatchAdsForms.h"
#include "game/menus/guides/UIPlayLaterGuideFrom.h"
#include "game/menus/library/UILibraryBannerCell.h"
#include "game/menus/library/UILibraryViewPart.h"
#include "game/menus/main/MainToggleButton.h"
#include "game/menus/main/UIMainForm.h"
#include "game/menus/mypuzzles/UIMyPuzzles.h"
#include "game/menus/postcard/UIPostcardAwards.h"
#include "game/menus/postcard/UIPostcardEventsForm.h"
#include "game/menus/rateus/UIRateUsForm.h"
#include "game/menus/select/SelectDifficultyScrollView.h"
#include "game/menus/select/UISelectLevelForm.h"
#include "game/menus/settings/UILanguageForm.h"
#include "game/menus/settings/UISettingForm.h"
#include "game/menus/settings/UIStatisticsForm.h"
#include "game/menus/tiles/UICollectionCell.h"
#include "game/menus/tiles/UICollectionForm.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/menus/widgets/UIAlbumButtons.h"

namespace Tessary2 {

// A layout that names one of these classes can be resolved only once this has run. A new menu
// component needs its header included above and a call here; renaming a class means changing its
// string and the layouts that use it together.
void RegisterMenusComponents()
{
    using tess::ComponentRegistry;
    ComponentRegistry::Register<UIMainForm>("UIMainForm");
    ComponentRegistry::Register<MainToggleButton>("MainToggleButton");
    // A tile cell and the item inside it are components in their own right, so each has its own
    // entry; registering the cell does not cover the item.
    ComponentRegistry::Register<UILevelCell>("UILevelCell");
    ComponentRegistry::Register<UILevelItem>("UILevelItem");
    ComponentRegistry::Register<UICollectionCell>("UICollectionCell");
    ComponentRegistry::Register<UICollectionForm>("UICollectionForm");
    ComponentRegistry::Register<UISelectLevelForm>("UISelectLevelForm");
    ComponentRegistry::Register<SelectDifficultyScrollView>("SelectDifficultyScrollView");
    ComponentRegistry::Register<UIRateUsForm>("UIRateUsForm");
    // The string repeats the class's own spelling, ending in "From", and layouts have to use
    // exactly that.
    ComponentRegistry::Register<UIPlayLaterGuideFrom>("UIPlayLaterGuideFrom");
    // The postcard screens: the forms, the view part and the cells and items they are made of,
    // each named separately.
    ComponentRegistry::Register<UIPostcardEventsForm>("UIPostcardEventsForm");
    ComponentRegistry::Register<UIPostcardEventsCell>("UIPostcardEventsCell");
    ComponentRegistry::Register<UIPostcardLevelItem>("UIPostcardLevelItem");
    ComponentRegistry::Register<UIPostcardAwardsRoomForm>("UIPostcardAwardsRoomForm");
    ComponentRegistry::Register<UIPostcardAwardsViewPart>("UIPostcardAwardsViewPart");
    ComponentRegistry::Register<UIPostcardAwardCell>("UIPostcardAwardCell");
    ComponentRegistry::Register<UIPostcardAwardItem>("UIPostcardAwardItem");
    ComponentRegistry::Register<UIPostcardEventAwardForm>("UIPostcardEventAwardForm");
    ComponentRegistry::Register<UIAwardRoomButton>("UIAwardRoomButton");
    // These names are separate from the EnumUIForm values through which MenuKit opens forms and
    // asks whether they show. Changing a string here changes neither the enum nor the checks in
    // AnyTileDialogOpen.
    ComponentRegistry::Register<UIUnlockLevelForm>("UIUnlockLevelForm");
    ComponentRegistry::Register<UIUnlockCollectionForm>("UIUnlockCollectionForm");
    ComponentRegistry::Register<UIInsufficientCoinsForm>("UIInsufficientCoinsForm");
    ComponentRegistry::Register<UIDeleteLevelForm>("UIDeleteLevelForm");
    ComponentRegistry::Register<UIRestartTipsForm>("UIRestartTipsForm");
    ComponentRegistry::Register<UILoadingLevelForm>("UILoadingLevelForm");
    ComponentRegistry::Register<UILoadingForm>("UILoadingForm");
    ComponentRegistry::Register<UICoinPart>("UICoinPart");
    ComponentRegistry::Register<UIWatchAdsGetCoinsForm>("UIWatchAdsGetCoinsForm");
    ComponentRegistry::Register<UIWatchAdsGetHintForm>("UIWatchAdsGetHintForm");
    ComponentRegistry::Register<UICategoriesItem>("UICategoriesItem");
    ComponentRegistry::Register<UICategoriesCell>("UICategoriesCell");
    // The view part and the form of the categories are two entries, so a layout must name the one
    // it means.
    ComponentRegistry::Register<UICategoriesViewPart>("UICategoriesViewPart");
    ComponentRegistry::Register<UICategoriesForm>("UICategoriesForm");
    ComponentRegistry::Register<UIDailyCalendarDayItem>("UIDailyCalendarDayItem");
    ComponentRegistry::Register<UIDailyCalendarItem>("UIDailyCalendarItem");
    ComponentRegistry::Register<UIDailyCalendarPart>("UIDailyCalendarPart");
    // The two daily view parts differ only by "New" in their names; both are registered and
    // neither stands in for the other.
    ComponentRegistry::Register<UINewDailyViewPart>("UINewDailyViewPart");
    ComponentRegistry::Register<UIDailyViewPart>("UIDailyViewPart");
    ComponentRegistry::Register<UIDailyTodayCell>("UIDailyTodayCell");
    ComponentRegistry::Register<UIDailyMonthCell>("UIDailyMonthCell");
    ComponentRegistry::Register<UIChallengeCalendarDailyItem>("UIChallengeCalendarDailyItem");
    ComponentRegistry::Register<UIChallengeCalendarMonthlyItem>("UIChallengeCalendarMonthlyItem");
    ComponentRegistry::Register<UIChallengeCalendarYearlyCell>("UIChallengeCalendarYearlyCell");
    ComponentRegistry::Register<UIChallengeCalendarForm>("UIChallengeCalendarForm");
    ComponentRegistry::Register<UIChallengeTrophyItem>("UIChallengeTrophyItem");
    // Here too the strings follow the classes' spelling, "Trophles", and a layout using another
    // spelling would not match.
    ComponentRegistry::Register<UIChallengeTrophlesRoomForm>("UIChallengeTrophlesRoomForm");
    ComponentRegistry::Register<UIChallengeTrophlesForm>("UIChallengeTrophlesForm");
    ComponentRegistry::Register<UICountItem>("UICountItem");
    ComponentRegistry::Register<UIMyPuzzlesChildPartCollections>("UIMyPuzzlesChildPartCollections");
    // This name ends in "Part" a second time, unlike the three sibling pages around it.
    ComponentRegistry::Register<UIMyPuzzlesChildPartCompletedPart>("UIMyPuzzlesChildPartCompletedPart");
    ComponentRegistry::Register<UIMyPuzzlesChildPartPlayLater>("UIMyPuzzlesChildPartPlayLater");
    ComponentRegistry::Register<UIMyPuzzlesChildPartInProgress>("UIMyPuzzlesChildPartInProgress");
    ComponentRegistry::Register<UIMyPuzzlesViewPart>("UIMyPuzzlesViewPart");
    ComponentRegistry::Register<UILibraryViewPart>("UILibraryViewPart");
    ComponentRegistry::Register<UILibraryBannerCell>("UILibraryBannerCell");
    // Each kind of banner item is a class of its own, so a new kind needs another line here
    // besides its code.
    ComponentRegistry::Register<UILibraryBannerNewDailyPuzzleItem>("UILibraryBannerNewDailyPuzzleItem");
    ComponentRegistry::Register<UILibraryBannerADItem>("UILibraryBannerADItem");
    ComponentRegistry::Register<UILibraryBannerCollectionItem>("UILibraryBannerCollectionItem");
    ComponentRegistry::Register<UILibraryBannerOfflineItem>("UILibraryBannerOfflineItem");
    ComponentRegistry::Register<UILibraryBannerPostcardEventsItem>("UILibraryBannerPostcardEventsItem");
    ComponentRegistry::Register<UISettingForm>("UISettingForm");
    ComponentRegistry::Register<UILanguageForm>("UILanguageForm");
    // Rows and title rows of the language list are different classes, hence two names.
    ComponentRegistry::Register<UILanguageCell>("UILanguageCell");
    ComponentRegistry::Register<UILanguageTitleCell>("UILanguageTitleCell");
    ComponentRegistry::Register<UIStatisticsForm>("UIStatisticsForm");
    ComponentRegistry::Register<UISurveyAgeForm>("UISurveyAgeForm");
    ComponentRegistry::Register<UISocialForm>("UISocialForm");
    ComponentRegistry::Register<UIDeleteAccountForm>("UIDeleteAccountForm");
    // UIDeleteAccountForm looks for its pages through their common base,
    // UIDeleteAccountStepBasePart. Only the concrete steps are registered, since each page's node
    // has to carry its own behaviour.
    ComponentRegistry::Register<UIDeleteAccountStep1Part>("UIDeleteAccountStep1Part");
    ComponentRegistry::Register<UIDeleteAccountStep2Part>("UIDeleteAccountStep2Part");
    ComponentRegistry::Register<UIDeleteAccountStep3Part>("UIDeleteAccountStep3Part");
    ComponentRegistry::Register<UIAccountDeletingForm>("UIAccountDeletingForm");
    ComponentRegistry::Register<UIChoosePlayerDataForm>("UIChoosePlayerDataForm");
    ComponentRegistry::Register<UIPlayerDataPart>("UIPlayerDataPart");
    ComponentRegistry::Register<UIDebugForm>("UIDebugForm");
    // Small button widgets come last; they are components like the forms above and are registered
    // in the same way.
    ComponentRegistry::Register<UIAlbumButton>("UIAlbumButton");
    ComponentRegistry::Register<UISwitchPhotoButton>("UISwitchPhotoButton");
}

}  // namespace Tessary2
