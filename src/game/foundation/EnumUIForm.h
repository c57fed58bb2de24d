// The ids of all forms and of the form groups. A form's id is the key of its row in the UI-form
// table; a group's name in the framework is its value's name.
#pragma once

#include <optional>
#include <string>

namespace Tessary2 {

enum class EnumUIForm : int {
    None = 0,
    // main pages
    UIMainForm = 1001,
    UISelectLevelForm,
    UICategoriesForm,
    UICollectionForm,
    UISettingForm,
    UILanguageForm,
    UIPostcardEventsForm,
    UIPostcardAwardsRoomForm,
    UISocialForm,
    UIJourneySouvenirsRoomForm,
    // game and statistics
    UIGameForm = 1101,
    UIGameFinishedForm,
    UIGamePlayingRewardForm,
    UIJourneyAlbumForm,
    UIChallengeCalendarForm,
    UIChallengeTrophlesRoomForm,
    UIStatisticsForm,
    // popups
    UILoadingForm = 2001,
    UIWatchAdsGetCoinsForm,
    UIWatchAdsGetHintForm,
    UIUnlockLevelForm,
    UIDeleteLevelForm,
    UIInsufficientCoinsForm,
    UIUnlockCollectionForm,
    UIDailyRewardsForm,
    UIRateUsForm,
    UICoinShopForm,
    UIExitForm,
    UIRetryLevelForm,
    UIRetryLevelBForm,
    UIRemoveWatermarkForm,
    UIDailyBonusForm,
    UIBonusGuideStep1From,
    UIBonusGuideStep2From,
    // top forms
    UIDebugForm = 3001,
    UIFlyCoinForm,
    UIGuideForm,
    UISmallDialogForm,
    UIRestartTipsForm,
    UIFinalPhaseGuideForm,
    UIGuideTipsForm,
    UILoadingLevelForm,
    UIPostcardEventAwardForm,
    UINotificationForm,
    UIChoosePlayerDataForm,
    UIDeleteAccountForm,
    UIAccountDeletingForm,
    UISavedForm,
    UIJourneyGuideForm,
    UIJourneyPhotoForm,
    UIJourneySouvenirsForm,
    UIJourneyTipsForm,
    UISurveyAgeForm,
    UIJourneyShutterAnimForm,
    UIGetRewardsForm,
    UIChallengeTrophlesForm,
    UIPlayLaterGuideFrom,
    UIFrameDisplayForm,
    UIGuideTipsBForm,
    // ad break and pause
    UIADBreakForm = 4001,
    UIPauseForm,
};

enum class EnumUIGroup : int { None = 0, Base = 100, Main = 1000, Popup = 2000, Top = 3000, AD = 4000 };

// The value's name, or nothing for a number that has none.
std::optional<std::string> EnumUIFormName(int id);
// The value's name ("Base", "Main", ...); "None" for None.
std::string EnumUIGroupName(EnumUIGroup group);

}  // namespace Tessary2
