// The rewarded-video funnel: how often a placement wanted an ad and how often one was there. The
// tally of polled placements is kept in the engine's preferences until it is sent, as
// "id;asks;fills" entries joined by ','.
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "game/analytics/KTDataEvent.h"
#include "game/monetization/ADMgr.h"

#include <charconv>

using Tessary2::KTData;

namespace {

// Takes the text only if all of it is one int: empty text, "12x", a leading '+' or space, and
// values beyond int give nothing.
std::optional<int> Int(std::string_view text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

bool Filled(EnumAdType type) { return type == EnumAdType::Interstitial || type == EnumAdType::RewardedVideo; }

}  // namespace

void ADMgr::DebugKTLog(const std::string& log)
{
    if (KWJni::IsTestOn("")) tess::Log::Info("[AppMonitor] {}", log);
}

// Sends the ask at once with a count of 1, outside the stored tally. None sends the need alone, a
// filled type the need and the fill; a cooldown is only logged.
void ADMgr::QueryForAVideo(int nADID)
{
    EnumAdType type = GetVideoADType(nADID);
    if (type == EnumAdType::CoolDownTime) {
        DebugKTLog(fmt::format("rv_need_show_CoolDownTime:{};ad_type:CoolDownTime", nADID));
        return;
    }
    if (type != EnumAdType::None && !Filled(type)) return;
    KTData::Event::Send(KTData::Event::rv_need_show(nADID, 1));
    DebugKTLog(fmt::format("rv_need_show:{};count:1", nADID));
    if (!Filled(type)) return;
    KTData::Event::Send(KTData::Event::rv_fill_success(nADID));
    DebugKTLog(fmt::format("rv_fill_success:{}", nADID));
}

void ADMgr::QueryForInterstitial(int nADID)
{
    if (nADID == kVideoSubstituteId) return;
    EnumAdType type = GetInterstitialADType(nADID);
    if (type != EnumAdType::None && type != EnumAdType::Interstitial) return;
    KTData::Event::Send(KTData::Event::full_need_show(nADID));
    DebugKTLog(fmt::format("full_need_show:{}", nADID));
}

// Adds one ask to the stored tally; a fill then sends the whole tally. When polling, a mark per
// placement makes a lasting fill count once: from an empty tally, polls finding None, None,
// filled, filled send one need event with count 3 and one fill, and the fourth poll is ignored.
// Calls that do not poll skip the marks and count even in a cooldown.
void ADMgr::RecordQueryForAVideo(int nADID, bool isPolling)
{
    EnumAdType type = GetVideoADType(nADID);
    bool filled = Filled(type);
    if (isPolling) {
        auto mark = m_recordQueryADIDAskResult.find(nADID);
        if (mark != m_recordQueryADIDAskResult.end() && mark->second) {
            // A fill is counted once while it lasts.
            if (filled) return;
            // The fill has ended, so the next one may count again. Unless a cooldown ended it,
            // this poll goes on to be tallied as an unfilled ask.
            m_recordQueryADIDAskResult.erase(mark);
            if (type == EnumAdType::CoolDownTime) {
                DebugKTLog(fmt::format("rv_need_show_CoolDownTime:{};ad_type:CoolDownTime", nADID));
                return;
            }
        } else if (filled) {
            m_recordQueryADIDAskResult[nADID] = true;
        } else if (type == EnumAdType::CoolDownTime) {
            return;
        }
    }
    ReadQueryRecord();
    QueryADCount& count = m_recordQueryADIDCount[nADID];
    ++count.nAskADCount;
    if (filled) ++count.nAskSuccessADCount;
    QueryADCount now = count;
    // Must come before SendQuery, which reloads the map from the preferences and would miss this
    // ask.
    WriteQueryRecord();
    if (filled || now.nAskADCount == 1 || now.nAskADCount % 10 == 0)
        DebugKTLog(fmt::format("record_rv_need_show:{};count:{}", nADID, now.nAskADCount));
    if (!filled) return;
    KTData::Event::Send(KTData::Event::rv_fill_success(nADID));
    DebugKTLog(fmt::format("rv_fill_success:{};count:{}", nADID, now.nAskSuccessADCount));
    SendQuery();
}

// Sends the asks of every placement in the tally, not just the filled one, then drops map and key
// together so that sent counts are not read back.
void ADMgr::SendQuery()
{
    ReadQueryRecord();
    for (auto& [id, count] : m_recordQueryADIDCount) {
        KTData::Event::Send(KTData::Event::rv_need_show(id, count.nAskADCount));
        DebugKTLog(fmt::format("rv_need_show:{};count:{}", id, count.nAskADCount));
    }
    m_recordQueryADIDCount.clear();
    if (tess::Preferences::IsOpen()) tess::Preferences::DeleteKey(kRecordQueryKey);
}

// With the mark gone, the next poll that finds an ad counts as a new fill, even if the ad was
// there all along.
void ADMgr::CleanQueryADIDAskResult(int nADID) { m_recordQueryADIDAskResult.erase(nADID); }

void ADMgr::ReadQueryRecord()
{
    m_recordQueryADIDCount.clear();
    if (!tess::Preferences::IsOpen()) return;
    std::string text = tess::Preferences::GetString(kRecordQueryKey, "");
    size_t start = 0;
    // Empty text still runs once; its empty entry has no ';' and is skipped, as after a trailing
    // comma.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        std::string_view entry(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        // Exactly three whole numbers, or the entry is skipped.
        std::optional<int> parts[3];
        size_t field = 0, from = 0;
        bool good = true;
        for (; good && field < 3; ++field) {
            size_t semi = entry.find(';', from);
            // The first two fields must end in ';' and the third must not: "104;7;1" is read,
            // "104;7" fails at the second field and "104;7;1;2" at the third.
            if ((semi == std::string_view::npos) != (field == 2)) good = false;
            if (!good) break;
            parts[field] =
                Int(entry.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from));
            good = parts[field].has_value();
            from = semi + 1;
        }
        if (good) m_recordQueryADIDCount[*parts[0]] = {*parts[1], *parts[2]};
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void ADMgr::WriteQueryRecord()
{
    // An empty map leaves the stored text as it is; SendQuery removes the key itself.
    if (m_recordQueryADIDCount.empty() || !tess::Preferences::IsOpen()) return;
    std::string text;
    for (auto& [id, count] : m_recordQueryADIDCount)
        text += fmt::format("{}{};{};{}", text.empty() ? "" : ",", id, count.nAskADCount, count.nAskSuccessADCount);
    try {
        tess::Preferences::SetString(kRecordQueryKey, text);
    } catch (const std::exception& e) {
        tess::Log::Warn("[ADMgr] the video tally was not stored: {}", e.what());
    }
}
