// The data manager's questions to the ad manager.
#include "game/data/DataManagerComponent.h"
#include "game/monetization/ADMgr.h"

namespace Tessary2 {

// Passes each ad question straight to the ADMgr singleton, so the component's life-cycle code can
// ask about ads without including the ad manager's header; placement numbers go through unchanged
// and no answer is kept here.
bool DataManagerComponent::AskForVideo(int placement) { return ADMgr::S().AskForAVideo(placement, false); }
bool DataManagerComponent::AskForInterstitial(int placement)
{
    return ADMgr::S().AskForAnInterstitial(placement, true);
}
bool DataManagerComponent::InterstitialCoolingDown(int placement)
{
    // False covers each other type the manager may report, not only an ad ready to show.
    return ADMgr::S().GetInterstitialADType(placement) == EnumAdType::CoolDownTime;
}
void DataManagerComponent::ShowInterstitial(int placement, float loadingDuration)
{
    ADMgr::S().ShowInterstitialAD(placement, loadingDuration);
}
bool DataManagerComponent::AdIsPresenting() { return ADMgr::S().GetAdIsPresenting(); }
void DataManagerComponent::SendAdQuery() { ADMgr::S().SendQuery(); }

}  // namespace Tessary2
