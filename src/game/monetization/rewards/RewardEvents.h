// The reward-button reports that every form offering a video sends, each button report and click
// mirrored by a debug line ("reward_ad_click:highlight").
#pragma once

#include "game/analytics/KTDataEvent.h"
#include "game/monetization/ADMgr.h"

#include <string>

namespace Tessary2::RewardEvents {

// Takes a default type because the reward forms offer rewarded videos; a caller with another kind
// of ad passes its own name.
inline void ShouldShow(int position, const char* type = "rewardedvideo")
{
    KTData::Event::ad_should_show e;
    e.ad_position = position;
    e.ad_type = std::string(type);
    KTData::Event::Send(e);
}

// Takes the debug line ready made, for a caller whose line differs from the usual one; the event
// itself carries only position and state.
inline void ButtonShow(int position, const std::string& state, const std::string& debugLine)
{
    KTData::Event::reward_button_show e;
    e.ad_position = position;
    e.button_state = state;
    KTData::Event::Send(e);
    ADMgr::DebugKTLog(debugLine);
}

// Builds the usual debug line from the state, so "gray" logs "reward_button_show:gray".
inline void ButtonShow(int position, const std::string& state)
{
    ButtonShow(position, state, "reward_button_show:" + state);
}

inline void AdClick(int position, const std::string& state, const std::string& debugLine)
{
    KTData::Event::reward_ad_click e;
    e.ad_position = position;
    e.button_state = state;
    KTData::Event::Send(e);
    ADMgr::DebugKTLog(debugLine);
}

inline void AdClick(int position, const std::string& state) { AdClick(position, state, "reward_ad_click:" + state); }

// Like ShouldShow, this sends its event without a debug line.
inline void WinClaim() { KTData::Event::Send(KTData::Event::button_click("game", "win_claim", 0)); }

}  // namespace Tessary2::RewardEvents
