// The cross-promotion service: its interstitial, a banner cache, and a more-games list that the
// game could show itself, reporting each entry as seen or tapped (through the attribution
// service's tracking links).
#pragma once

#include "game/foundation/JsonHelper.h"
#include "game/platform/NativeEvent.h"

#include <cstdint>
#include <vector>

enum class VLCBStoreJumpAction : int32_t { InApp = 0, JumpOut = 1 };

// A value that reads itself from and writes itself to JSON.
class IVLJson {
public:
    virtual ~IVLJson() = default;
    virtual tess::Json ToJsonData() const = 0;
    virtual bool ParseJsonData(const tess::Json* data) = 0;
};
class IVLCBItem : public IVLJson {};

// One more-games entry; fields that the list lacks stay empty.
class VLCBItemMoreGame final : public IVLCBItem {
public:
    static constexpr const char* adgroup = "more";

    NullableText Package;                                              // "package"
    NullableText ImageURL;                                             // "icon_url"
    NullableText StoreURL;                                             // "store_url"
    NullableText Name;                                                 // "name"
    VLCBStoreJumpAction StoreJumpAction = VLCBStoreJumpAction::InApp;  // "ios_jump_mode"
    NullableText AdjustTracker;                                        // "adjust_tracker"
    NullableText AdjustCreative;                                       // "adjust_creative"
    int32_t Tag = 0;                                                   // "c_tag"
    NullableText LocalImagePath;                                       // "c_native_img_url"

    static VLCBItemMoreGame build(const tess::Json* data);
    tess::Json ToJsonData() const override;
    // False, and nothing changed, for no value; otherwise every field from its key.
    bool ParseJsonData(const tess::Json* data) override;
};

class VLCB {
public:
    using ReadyCallback = NativeEvent<uint64_t /*size*/, uint64_t /*caches*/>;
    static inline ReadyCallback eventReadyMore;

    static void CacheInterstitial();
    static bool HasInterstitial();
    // Covers the game: raises `KWJni::IsPausedByApp` first.
    static void ShowInterstitial(const NullableText& token);
    static void CacheBanner();
    static bool HasMoreGames(bool cached);
    static void ShowMoreGames(const NullableText& token);
    static void CacheMoreGames();
    // Never fails on the list's text: anything but a JSON array gives no entries.
    static std::vector<VLCBItemMoreGame> GetMoreGames();
    static void OnItemDidClick(const VLCBItemMoreGame& item);
    static void OnMoreGameItemDidPresent(const VLCBItemMoreGame& item);
    static void OnMoreGameItemDidClick(const VLCBItemMoreGame& item);

    // Handler of "moreDidRefresh": {"size","caches"}.
    static void OnMoreReadyMessage(const NullableText& message);
};
