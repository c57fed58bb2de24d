/*
 * Enters the ad break form, the ad fill listener and the reward screens with their parts in the
 * component registry, so that a layout can ask for them by a string. Each call ties a C++ type to
 * the key under which it is looked up.
 */
#include "game/monetization/MonetizationComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/monetization/AdFillChangeListener.h"
#include "game/monetization/UIADBreakForm.h"
#include "game/monetization/rewards/UICoinShopForm.h"
#include "game/monetization/rewards/UIDailyBonusForm.h"
#include "game/monetization/rewards/UIDailyRewardsForm.h"
#include "game/monetization/rewards/UIFinishedHighRewardPart.h"
#include "game/monetization/rewards/UIFinishedNormalRewardPart.h"
#include "game/monetization/rewards/UIFlyCoinForm.h"
#include "game/monetization/rewards/UIGameFinishedForm.h"
#include "game/monetization/rewards/UIGamePlayingRewardForm.h"
#include "game/monetization/rewards/UIGetRewardsForm.h"

namespace Tessary2 {

void RegisterMonetizationComponents()
{
    using tess::ComponentRegistry;
    // The compiler does not check the key against the type, so a renamed class needs its string
    // and the layouts that use it changed together. A new component needs its header above and a
    // line here, run before the first layout that names it is loaded.
    ComponentRegistry::Register<UIADBreakForm>("UIADBreakForm");
    ComponentRegistry::Register<AdFillChangeListener>("AdFillChangeListener");
    ComponentRegistry::Register<UIFlyCoinForm>("UIFlyCoinForm");
    ComponentRegistry::Register<UIDailyBonusForm>("UIDailyBonusForm");
    ComponentRegistry::Register<UIDailyRewardsForm>("UIDailyRewardsForm");
    ComponentRegistry::Register<UICoinShopForm>("UICoinShopForm");
    ComponentRegistry::Register<UIGameFinishedForm>("UIGameFinishedForm");
    ComponentRegistry::Register<UIFinishedNormalRewardPart>("UIFinishedNormalRewardPart");
    ComponentRegistry::Register<UIFinishedHighRewardPart>("UIFinishedHighRewardPart");
    ComponentRegistry::Register<UIGamePlayingRewardForm>("UIGamePlayingRewardForm");
    ComponentRegistry::Register<UIGetRewardsForm>("UIGetRewardsForm");
}

}  // namespace Tessary2
