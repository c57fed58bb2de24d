/*
 * Sends the game's cross-promotion calls to static native methods and turns the JSON that comes
 * back into items and events. A more-games item is filled from one element of the native list, and
 * goes back to the native side as JSON when it is tapped. Presenting or tapping an item also
 * reports through the attribution service, but only for items that carry a tracker. Nothing is
 * cached here, so each query asks the native side again.
 */
#include "game/monetization/VLCB.h"

#include "game/analytics/SDKAdjust.h"
#include "game/platform/KWJni.h"
#include "game/platform/NativeMethod.h"

namespace {
using NM = NativeMethod;
constexpr std::string_view kGameShow = "com.tarvo.velmogameshow.VelmoGameShow";

// The last string gives the argument kinds in order: "s" for a text, "z" for a bool, empty for
// none. It has to agree with the arguments passed at the call below.
const NM kCacheInterstitialJNI{kGameShow, "cacheInterstitialJNI", ""};
const NM kHasVelmoInterstitialOnly{NM::kKWJni, "hasVelmoInterstitialOnly", ""};
const NM kShowVelmoInterstitialOnly{NM::kKWJni, "showVelmoInterstitialOnly", "s"};
const NM kCacheBanner{kGameShow, "cacheBanner", ""};
const NM kHasMore{kGameShow, "hasMore", "z"};
const NM kShowMore{kGameShow, "showMore", "s"};
const NM kCacheMore{kGameShow, "cacheMore", ""};
const NM kGetMoreGames{kGameShow, "getMoreGames", ""};
const NM kOnMoreItemDidClick{kGameShow, "onMoreItemDidClick", "s"};

void Track(std::string_view url, const VLCBItemMoreGame& item)
{
    // An item without a tracker has nothing to report to, so neither its impression nor its click
    // is sent.
    if (!item.AdjustTracker || item.AdjustTracker->empty()) return;
    SDKAdjust::AdjustTrackUrl(std::string(url), item.AdjustTracker, KWJni::GetAppId(),
                              NullableText(VLCBItemMoreGame::adgroup), item.AdjustCreative);
}
}  // namespace

VLCBItemMoreGame VLCBItemMoreGame::build(const tess::Json* data)
{
    VLCBItemMoreGame item;
    item.ParseJsonData(data);
    return item;
}

bool VLCBItemMoreGame::ParseJsonData(const tess::Json* data)
{
    // No value is the one case that fails; an object with none of the keys still succeeds.
    if (!data) return false;
    Package = JsonHelper::GetString(data, "package");
    ImageURL = JsonHelper::GetString(data, "icon_url");
    StoreURL = JsonHelper::GetString(data, "store_url");
    Name = JsonHelper::GetString(data, "name");
    StoreJumpAction = static_cast<VLCBStoreJumpAction>(JsonHelper::GetInt(data, "ios_jump_mode", 0));
    AdjustTracker = JsonHelper::GetString(data, "adjust_tracker");
    AdjustCreative = JsonHelper::GetString(data, "adjust_creative");
    Tag = JsonHelper::GetInt(data, "c_tag", 0);
    LocalImagePath = JsonHelper::GetString(data, "c_native_img_url");
    return true;
}

tess::Json VLCBItemMoreGame::ToJsonData() const
{
    // An absent text is written as JSON null, so all nine keys are present whatever the item
    // holds.
    auto text = [](const NullableText& t) { return t ? tess::Json(*t) : tess::Json(nullptr); };
    tess::Json json = tess::Json::Object();
    json["package"] = text(Package);
    json["icon_url"] = text(ImageURL);
    json["store_url"] = text(StoreURL);
    json["name"] = text(Name);
    json["adjust_tracker"] = text(AdjustTracker);
    json["adjust_creative"] = text(AdjustCreative);
    json["ios_jump_mode"] = static_cast<int>(StoreJumpAction);
    json["c_tag"] = Tag;
    json["c_native_img_url"] = text(LocalImagePath);
    return json;
}

void VLCB::CacheInterstitial() { kCacheInterstitialJNI(); }
bool VLCB::HasInterstitial() { return kHasVelmoInterstitialOnly().AsBool(); }
void VLCB::ShowInterstitial(const NullableText& token)
{
    // Raised before the native call, so the flag is already set when the ad covers the game.
    KWJni::SetIsPausedByApp(true);
    kShowVelmoInterstitialOnly(token);
}
void VLCB::CacheBanner() { kCacheBanner(); }
bool VLCB::HasMoreGames(bool cached) { return kHasMore(cached).AsBool(); }
void VLCB::ShowMoreGames(const NullableText& token) { kShowMore(token); }
void VLCB::CacheMoreGames() { kCacheMore(); }

std::vector<VLCBItemMoreGame> VLCB::GetMoreGames()
{
    std::vector<VLCBItemMoreGame> items;
    // Asks about cached games first, and fetches the list only when there are some.
    if (!kHasMore(true).AsBool()) return items;
    NullableText list = kGetMoreGames().AsOptionalText();
    if (!list || list->empty()) return items;
    auto data = JsonHelper::ToObject(list);
    if (!data || !data->IsArray()) return items;
    data->ForEach([&items](const tess::Json& element) {
        // Null elements are skipped: [null, {"package":"a"}] gives one item, whose other texts are
        // empty.
        if (element.IsNull()) return;
        VLCBItemMoreGame item;
        if (item.ParseJsonData(&element)) items.push_back(std::move(item));
    });
    return items;
}

void VLCB::OnItemDidClick(const VLCBItemMoreGame& item) { kOnMoreItemDidClick(item.ToJsonData().Dump()); }
void VLCB::OnMoreGameItemDidPresent(const VLCBItemMoreGame& item) { Track(SDKAdjust::impressionTrackUrl(), item); }
void VLCB::OnMoreGameItemDidClick(const VLCBItemMoreGame& item)
{
    // The click is tracked before the native side handles the tap, and an item without a tracker
    // still reaches it.
    Track(SDKAdjust::clickTrackUrl(), item);
    OnItemDidClick(item);
}

void VLCB::OnMoreReadyMessage(const NullableText& message)
{
    // With no listener the text is not even parsed. Under three characters it can hold no fields,
    // as "{}" has two.
    if (!message || eventReadyMore.Empty() || message->size() < 3) return;
    auto data = tess::Json::Parse(*message, "VLCB.OnMoreReadyMessage");
    eventReadyMore(static_cast<uint64_t>(JsonHelper::GetLong(data, "size", 0)),
                   static_cast<uint64_t>(JsonHelper::GetLong(data, "caches", 0)));
}
