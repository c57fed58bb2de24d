#include "game/foundation/EnumUIForm.h"

#include <array>
#include <string_view>
#include <vector>

namespace Tessary2 {

namespace {
struct Range {
    int first;
    std::vector<std::string_view> names;
};
const std::array<Range, 5> kForms = {{
    {1001,
     {"UIMainForm", "UISelectLevelForm", "UICategoriesForm", "UICollectionForm", "UISettingForm", "UILanguageForm",
      "UIPostcardEventsForm", "UIPostcardAwardsRoomForm", "UISocialForm", "UIJourneySouvenirsRoomForm"}},
    {1101,
     {"UIGameForm", "UIGameFinishedForm", "UIGamePlayingRewardForm", "UIJourneyAlbumForm", "UIChallengeCalendarForm",
      "UIChallengeTrophlesRoomForm", "UIStatisticsForm"}},
    {2001,
     {"UILoadingForm", "UIWatchAdsGetCoinsForm", "UIWatchAdsGetHintForm", "UIUnlockLevelForm", "UIDeleteLevelForm",
      "UIInsufficientCoinsForm", "UIUnlockCollectionForm", "UIDailyRewardsForm", "UIRateUsForm", "UICoinShopForm",
      "UIExitForm", "UIRetryLevelForm", "UIRetryLevelBForm", "UIRemoveWatermarkForm", "UIDailyBonusForm",
      "UIBonusGuideStep1From", "UIBonusGuideStep2From"}},
    {3001,
     {"UIDebugForm",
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
      "UIGuideTipsBForm"}},
    {4001, {"UIADBreakForm", "UIPauseForm"}},
}};
}  // namespace

std::optional<std::string> EnumUIFormName(int id)
{
    if (id == 0) return "None";
    for (auto& range : kForms)
        if (id >= range.first && id < range.first + static_cast<int>(range.names.size()))
            return std::string(range.names[id - range.first]);
    return std::nullopt;
}

std::string EnumUIGroupName(EnumUIGroup group)
{
    switch (group) {
    case EnumUIGroup::Base: return "Base";
    case EnumUIGroup::Main: return "Main";
    case EnumUIGroup::Popup: return "Popup";
    case EnumUIGroup::Top: return "Top";
    case EnumUIGroup::AD: return "AD";
    case EnumUIGroup::None: break;
    }
    return "None";
}

}  // namespace Tessary2
