// The native message receiver: the component on the object "NimboMessenger" that hears every
// message the native SDK sends (a handler name and one text payload). Each handler reads its
// payload by one fixed rule, then raises one of the static events below or calls a facade.
//
// All state is static, so subscriptions made before the object exists stay in force and it does
// not matter which instance hears a message. An event is raised only when it has a handler; a
// message that arrives while nobody listens is dropped, not kept for later subscribers. Errors of
// a payload (bad JSON, a number that is not one) and of subscribers end the handler and reach the
// message delivery; only "productRestoreSucceeded" catches and logs its own.
#pragma once

#include "engine/scene/Component.h"
#include "game/analytics/VLFirebase.h"
#include "game/foundation/JsonHelper.h"
#include "game/monetization/VLPurchase.h"
#include "game/platform/NativeEvent.h"

#include <functional>
#include <string_view>
#include <vector>

class NBNimboMessenger : public tess::Component {
public:
    static constexpr const char* kObjectName = "NimboMessenger";

    // -- delegate types --
    using OnNimboMessenger = NativeEvent<const NullableText& /*message*/>;
    using OnNimboMessengerBool = NativeEvent<bool /*result*/>;
    using OnSystemAlertDidDismiss = NativeEvent<const NullableText& /*tag*/, const NullableText& /*button*/>;
    using OnPlatformLogin = NativeEvent<const NullableText& /*token*/>;
    using OnPlatformFriends = NativeEvent<const NullableText& /*friends*/>;
    using OnPlatformShare = NativeEvent<const NullableText& /*result*/>;
    using OnPlatformAppInvite = NativeEvent<const NullableText& /*result*/>;
    using OnPlatformGameRequest = NativeEvent<const NullableText& /*result*/>;
    using OnPlatformGraphRequest = NativeEvent<const NullableText& /*result*/>;
    using OnPlatformPromotionCode = NativeEvent<const NullableText& /*code*/>;
    using OnFirebaseRemoteConfig = NativeEvent<bool /*isSuccess*/>;
    using OnIabSetupFinished = NativeEvent<bool /*isIabSupported*/>;
    using OnIabRestoreFinished = NativeEvent<const VLPurchase& /*purchase*/>;
    using OnIapRestorePurchase = NativeEvent<const std::vector<VLPurchase>& /*purchases*/>;
    using OnIabRestoreFailed = NativeEvent<const NullableText& /*error*/>;
    using OnIabPurchaseFinished = NativeEvent<const VLPurchase& /*purchase*/, const NullableText& /*error*/>;
    using OnIabValidateFinished = NativeEvent<const NullableText& /*iapPrices*/>;
    using OnIabSubscriptions = NativeEvent<const std::vector<VLPurchase>* /*subs, may be null*/>;
    using OnIapPurchaseFailure = NativeEvent<const NullableText& /*error*/>;
    using OnFreeCurrency = NativeEvent<int32_t /*value*/>;
    using OnFirShortUrl = NativeEvent<const NullableText& /*url*/>;
    using OnFirDynamicLink =
        NativeEvent<VLFirebase::MatchType /*matchType, not range-tested*/, const NullableText& /*url*/>;
    using CloudClientCallback = NativeEvent<const NullableText& /*res*/>;

    // -- the 78 events --
    static inline OnNimboMessenger eventEcpmDidLaunch, eventConsentDismiss, eventWillPresentNotification,
        eventDidReceiveNotification, eventStartInterstitialDidClose, eventStartInterstitialDidShow,
        eventStartInterstitialDidClick, eventInterstitialDidShow, eventInterstitialDidClick, eventInterstitialDidClose,
        eventStickeeDidShow, eventStickeeDidClick, eventMoreDidShow, eventMoreDidClick, eventNimboShareResult,
        eventNimboPermissionResult, eventGoogleReviewShowResult, eventGoogleReviewLoadResult, eventTapjoyContentReady,
        eventTapjoyContentDidAppear, eventTapjoyContentDidDisappear, eventBbannerShown, eventNativeAdShown,
        eventInterstitialShown, eventInterstitialClicked, eventInterstitialDismissed, eventRewardedVideoShown,
        eventNativeXDismissed, eventBannerDidLoad, eventCloudAuth, eventCloudPullData, eventCloudPushData,
        eventCloudPullDeviceData, eventCloudPushDeviceData, eventCloudDataCreateUid, eventCloudDataCheckToken,
        eventCloudDataRefreshStatus, eventCloudDataAuthFacebook, eventCloudDataGetPlayer, eventCloudDataUploadPlayer,
        eventCloudDataDeletePlayer, eventAppleIdLogin, eventNetworkInfo, eventOnTrimMemory;
    static inline OnNimboMessengerBool eventQueryNotificatonSetting, eventRewardedVideoResult, eventCheckAppleIdLogin,
        eventCountryVersion;
    static inline OnSystemAlertDidDismiss eventSystemAlert;
    static inline OnPlatformLogin eventPlatformLogin;
    static inline OnPlatformFriends eventPlatformFriends;
    static inline OnPlatformShare eventPlatformShare;
    static inline OnPlatformAppInvite eventPlatformAppInvite;
    static inline OnPlatformGameRequest eventPlatformGameRequest;
    static inline OnPlatformGraphRequest eventPlatformGraphRequest;
    static inline OnPlatformPromotionCode eventPlatformPromotionCode;
    static inline OnFirebaseRemoteConfig eventFirebaseRemoteConfig;
    static inline OnIabSetupFinished eventIabSetupFinished;
    static inline OnIabRestoreFinished eventIabRestoreFinished;
    static inline OnIapRestorePurchase eventIapRestorePurchase;
    static inline OnIabRestoreFailed eventIabRestoreFailed;
    static inline OnIabPurchaseFinished eventIabPurchaseFinished;
    static inline OnIabValidateFinished eventIabValidateFinished;
    static inline OnIabSubscriptions eventIabSubscriptions;
    static inline OnIapPurchaseFailure eventIapPurchaseFailure;
    static inline OnFreeCurrency eventTapjoyAddCurrency;
    static inline OnFirShortUrl eventFirebaseShortUrl;
    static inline OnFirDynamicLink eventFirebaseDynamicLink;
    static inline CloudClientCallback eventOnDeviceLogin, eventOnFacebookLogin, eventOnAppleLogin, eventOnBindInfo,
        eventOnDeleteAccount, eventOnCancelDeleteAccount, eventOnUploadPlayer, eventOnDownloadPlayer,
        eventOnDeletePlayer, eventOnRefreshToken;

    // Set when the application quits; never lowered. From then on no receiver is made.
    static inline bool applicationIsQuitting = false;

    NBNimboMessenger();
    ~NBNimboMessenger() override;

    // Runs the handler named `method` with the payload; false when no handler has that name.
    static bool Deliver(std::string_view method, const NullableText& payload);
    // The message names, in catalogue order.
    static std::vector<std::string_view> MessageNames();

    // Called by the general bridge itself when it skips the start-up interstitial.
    void startInterstitialDidClose(const NullableText& message);

    // A signed 32-bit decimal number, white space around it allowed; anything else is Error(Format).
    static int32_t ParseDecimal(const NullableText& text);

protected:
    void OnQuit() override;

private:
    int m_receiverId = 0;
};

// The same receiver under the object's name; adds nothing.
class NimboMessenger final : public NBNimboMessenger {};
