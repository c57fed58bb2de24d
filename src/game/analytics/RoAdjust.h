// Ad views and a few game moments reported to the attribution service as token events. Each
// token is a remote setting, so the maker decides from afar what is reported: an empty token sends
// nothing. Only the two ad handlers are live: `Launch` subscribes them to the ad facade's events.
// Main thread only.
#pragma once

#include "game/foundation/JsonHelper.h"
#include "game/monetization/VLAd.h"

class RoAdjust {
public:
    static void Launch();
    static void Stop();

    static void OnAdPresent(VLAd::AdType adType, const NullableText& token, const NullableText& platform);
    static void OnAdReward(VLAd::AdType adType, const NullableText& token, const NullableText& platform);
    static void EnterGame();
    static void QuitGame();
    static void FinishGame(bool win, bool magicWandUsed);
    static void OnBuyPoint();
    static void OnBuyPointIS();
    static void OnBuyPointTJ();

    static NullableText GetAdjustTokenLaunch();
    static NullableText GetAdjustTokenAdPresent(VLAd::AdType adType);
    static NullableText GetAdjustTokenAdReward(VLAd::AdType adType);
    static NullableText GetAdjustTokenPlayEnter();
    static NullableText GetAdjustTokenPlayQuit();
    static NullableText GetAdjustTokenPlayFail();
    static NullableText GetAdjustTokenPlayHWin();
    static NullableText GetAdjustTokenPlayWin();
    static NullableText GetAdjustTokenBuyPoint();
    static NullableText GetAdjustTokenBuyPointIS();
    static NullableText GetAdjustTokenBuyPointTJ();

    static bool IsLaunched() { return sLaunched; }

private:
    static void Send(const NullableText& token);
    static inline bool sLaunched = false;
};
