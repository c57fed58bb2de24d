// The names of the forms and groups, by id: what the app monitor hears of a form, and the names
// the UI-form and UI-group tables carry. Ids run on from the first of each range. Depends on
// nothing, so the content bake writes its tables from the same list.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace Tessary2 {

// A run of consecutive ids in which names[i] belongs to first + i. With first 1001, names[2] is
// the name of 1003, so a name's place in its list is what ties it to its number.
struct UIFormRange {
    int first;
    // The span owns nothing and only points at an array, which must outlive it; the arrays below
    // are namespace-scope constants and last for the whole program. Its size also decides where
    // the range ends.
    std::span<const std::string_view> names;
};

namespace detail {
// Ten names for 1001 to 1010. A new page goes at the end, here and in its block of EnumUIForm; an
// insertion in the middle would shift the id of the names after it.
inline constexpr std::string_view kMainPages[] = {"UIMainForm",           "UISelectLevelForm",
                                                  "UICategoriesForm",     "UICollectionForm",
                                                  "UISettingForm",        "UILanguageForm",
                                                  "UIPostcardEventsForm", "UIPostcardAwardsRoomForm",
                                                  "UISocialForm",         "UIJourneySouvenirsRoomForm"};
// Seven names for 1101 to 1107. The main pages can grow to 1100 before they run into this range;
// past that, a lookup would return the name from the earlier range.
inline constexpr std::string_view kGameForms[] = {
    "UIGameForm",         "UIGameFinishedForm",      "UIGamePlayingRewardForm",
    "UIJourneyAlbumForm", "UIChallengeCalendarForm", "UIChallengeTrophlesRoomForm",
    "UIStatisticsForm"};
// Seventeen names for 2001 to 2017, spelled exactly like the enumerators, as with
// UIBonusGuideStep1From at 2016. The tables carry these strings, so a changed spelling is a change
// of data.
inline constexpr std::string_view kPopups[] = {"UILoadingForm",
                                               "UIWatchAdsGetCoinsForm",
                                               "UIWatchAdsGetHintForm",
                                               "UIUnlockLevelForm",
                                               "UIDeleteLevelForm",
                                               "UIInsufficientCoinsForm",
                                               "UIUnlockCollectionForm",
                                               "UIDailyRewardsForm",
                                               "UIRateUsForm",
                                               "UICoinShopForm",
                                               "UIExitForm",
                                               "UIRetryLevelForm",
                                               "UIRetryLevelBForm",
                                               "UIRemoveWatermarkForm",
                                               "UIDailyBonusForm",
                                               "UIBonusGuideStep1From",
                                               "UIBonusGuideStep2From"};
// Twenty-five names for 3001 to 3025; the tenth, UINotificationForm, is 3010.
inline constexpr std::string_view kTopForms[] = {"UIDebugForm",
                                                 "UIFlyCoinForm",
                                                 "UIGuideForm",
                                                 "UISmallDialogForm",
                                                 "UIRestartTipsForm",
                                                 "UIFinalPhaseGuideForm",
                                                 "UIGuideTipsForm",
                                                 "UILoadingLevelForm",
                                                 "UIPostcardEventAwardForm",
                                                 "UINotificationForm",
                                                 "UIChoosePlayerDataForm",
                                                 "UIDeleteAccountForm",
                                                 "UIAccountDeletingForm",
                                                 "UISavedForm",
                                                 "UIJourneyGuideForm",
                                                 "UIJourneyPhotoForm",
                                                 "UIJourneySouvenirsForm",
                                                 "UIJourneyTipsForm",
                                                 "UISurveyAgeForm",
                                                 "UIJourneyShutterAnimForm",
                                                 "UIGetRewardsForm",
                                                 "UIChallengeTrophlesForm",
                                                 "UIPlayLaterGuideFrom",
                                                 "UIFrameDisplayForm",
                                                 "UIGuideTipsBForm"};
inline constexpr std::string_view kAdForms[] = {"UIADBreakForm", "UIPauseForm"};
}  // namespace detail

// Main pages, game and statistics, popups, top forms, ad break and pause.
inline constexpr std::array<UIFormRange, 5> kUIFormRanges = {{
    {1001, detail::kMainPages},
    {1101, detail::kGameForms},
    {2001, detail::kPopups},
    {3001, detail::kTopForms},
    {4001, detail::kAdForms},
}};

// Group ids are sparse, so a name is stored beside its number instead of being found by position.
struct UIGroupName {
    int id;
    std::string_view name;
};
// None has no row, and a lookup of it ends in the fallback "None". The numbers repeat those of
// EnumUIGroup, which this header does not include, so both have to change together.
inline constexpr std::array<UIGroupName, 5> kUIGroupNames = {
    {{100, "Base"}, {1000, "Main"}, {2000, "Popup"}, {3000, "Top"}, {4000, "AD"}}};

}  // namespace Tessary2
