/*
 * Requests the server's version record and turns the answer, a failure or the passing of time into
 * the next procedure. The web events record their outcome in flags, and OnUpdate reads these and
 * changes the state, so no change happens inside an event callback. When a newer list is needed,
 * five numbers go into the owner's data, which ProcedureUpdateVersion reads and removes on entry;
 * it therefore relies on being entered from the check. Failures pass through
 * ProcedureCheckVersionFailure, and both ways meet again in ProcedureVerifyResources.
 */
#include "game/shell/procedures/ProcedureCheckVersion.h"

#include "engine/core/DateTime.h"
#include "engine/core/Json.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/web/WebRequestComponent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/Utilities.h"
#include "game/platform/KWJni.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/procedures/ProcedureResources.h"

#include <cstdint>
#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr int kLowMemoryGigabytes = 2;

// Only the first placeholder is replaced; an address without one, an empty one included, comes
// back unchanged.
std::string WithPlatform(std::string url)
{
    if (auto at = url.find("{0}"); at != std::string::npos) url.replace(at, 3, Utilities::GetPlatformPath());
    return url;
}

// The index can come from the stored settings, so it is checked against this build's list; one
// outside it gives an empty address.
std::string CheckVersionUrlAt(int index)
{
    if (!GameEntry::BuiltinData) return {};
    const auto& urls = GameEntry::BuiltinData->BuildInfo().GetCheckVersionUrl();
    if (index < 0 || index >= static_cast<int>(urls.size())) return {};
    return urls[index];
}
}  // namespace

std::optional<VersionInfo> VersionInfo::Parse(const std::string& text)
{
    auto json = tess::Json::TryParse(text);
    if (!json || !json->IsObject()) return std::nullopt;
    VersionInfo info;
    info.ForceUpdateGame = json->GetBool("ForceUpdateGame");
    info.LatestGameVersion = json->GetString("LatestGameVersion");
    info.InternalGameVersion = json->GetInt("InternalGameVersion");
    info.InternalResourceVersion = json->GetInt("InternalResourceVersion");
    info.UpdatePrefixUri = json->GetString("UpdatePrefixUri");
    info.VersionListLength = json->GetInt("VersionListLength");
    info.VersionListHashCode = json->GetInt("VersionListHashCode");
    info.VersionListCompressedLength = json->GetInt("VersionListCompressedLength");
    info.VersionListCompressedHashCode = json->GetInt("VersionListCompressedHashCode");
    return info;
}

int ProcedureCheckVersion::MaxTimeoutTime() { return Utilities::IsLowMemoryDevice(kLowMemoryGigabytes) ? 15 : 10; }

int ProcedureCheckVersion::ServerIndex()
{
    // The value -1 means that no index is stored, which is so until a server has answered once;
    // only then does the country decide.
    int index = GameEntry::Setting ? GameEntry::Setting->GetInt(kLastEnterServerIndexKey, -1) : -1;
    if (index != -1) return index;
    std::string country = KWJni::GetCountryCode().value_or("");
    // The comparisons bind tighter than the conditional, so any of the three countries gives 1. An
    // unknown country is an empty string and gives 0.
    return country == "CN" || country == "IR" || country == "IN" ? 1 : 0;
}

void ProcedureCheckVersion::OnEnter(ProcedureOwner&)
{
    // One object serves every entry, so the results of an earlier visit are cleared first; a flag
    // left set would make OnUpdate move on at once.
    m_iMaxTimeoutTime = MaxTimeoutTime();
    m_checkVersionError = false;
    m_checkVersionComplete = false;
    m_needUpdateVersion = false;
    m_versionInfo.reset();
    // The launch is counted later in this start, by the data's start: 0 only before the first.
    if (GameEntry::DataManager && GameEntry::DataManager->AppLaunchCount() == 0 &&
        RoGameConfig::FirstLoginByOffline()) {
        // Nothing is requested on this path. The error flag makes the next OnUpdate go to the
        // failure procedure.
        ResetUpdatePrefixUri();
        m_checkVersionError = true;
        return;
    }
    // The limit of 2 instead of the usual 30 lets a silent first address fail early enough for the
    // other one to be tried within the check's own 10 or 15 seconds.
    if (GameEntry::WebRequest) GameEntry::WebRequest->SetTimeout(kRequestTimeout);
    // Subscribed before the request is made, so that no answer can be missed.
    GameEntry::Event->Subscribe(tess::WebRequestSuccessEventArgs::EventId(),
                                {this, &ProcedureCheckVersion::OnWebRequestSuccess});
    GameEntry::Event->Subscribe(tess::WebRequestFailureEventArgs::EventId(),
                                {this, &ProcedureCheckVersion::OnWebRequestFailure});
    m_iCheckVersionUrlIndex = ServerIndex();
    m_iRequestVersionFailureCount = 0;
    AddWebRequest(CheckVersionUrlAt(m_iCheckVersionUrlIndex));
}

void ProcedureCheckVersion::AddWebRequest(const std::string& url)
{
    std::string prefix = WithPlatform(url);
    // The prefix is set first and read back for the request below, so the version record is asked
    // from the same address that the resource component now holds.
    if (GameEntry::Resource) GameEntry::Resource->SetUpdatePrefixUri(prefix);
    // The time breaks caches between the game and the server.
    auto seconds = static_cast<int64_t>(tess::DateTime::UtcNow().ToUnixSeconds());
    std::string request = fmt::format("{}AssetsVersion.txt?Time={}",
                                      GameEntry::Resource ? GameEntry::Resource->UpdatePrefixUri() : prefix, seconds);
    // The user data marks the request as this procedure's own; both handlers ignore web events
    // that carry another mark.
    if (GameEntry::WebRequest) GameEntry::WebRequest->AddWebRequest(request, std::nullopt, {}, 0, tess::UserData(this));
}

void ProcedureCheckVersion::ResetUpdatePrefixUri()
{
    // Goes back to the preferred server and not to the one tried last. With nothing stored and the
    // country "CN", the check tries index 1, then 0; if both fail, the prefix returns to that of
    // index 1.
    if (GameEntry::Resource) GameEntry::Resource->SetUpdatePrefixUri(WithPlatform(CheckVersionUrlAt(ServerIndex())));
}

void ProcedureCheckVersion::LaunchFormOffline(const std::string&)
{
    ResetUpdatePrefixUri();
    m_checkVersionError = true;
}

void ProcedureCheckVersion::OnWebRequestSuccess(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::WebRequestSuccessEventArgs&>(e);
    if (!args.Data.Is(this)) return;
    // Whichever server answered is remembered, so ServerIndex gives it first at the next check.
    if (GameEntry::Setting) GameEntry::Setting->SetInt(kLastEnterServerIndexKey, m_iCheckVersionUrlIndex);
    m_versionInfo = VersionInfo::Parse(args.Bytes);
    // Unreadable text leaves the check to its time limit.
    if (!m_versionInfo) return;
    m_iInternalResourceVersion = m_versionInfo->InternalResourceVersion;
    // A forced update is waited out: the game has no store to send the player to.
    if (m_versionInfo->ForceUpdateGame) return;
    m_checkVersionComplete = true;
    // Only NeedUpdate leads to a fetch; with any other result, or without a resource component,
    // OnUpdate goes straight to verification.
    m_needUpdateVersion = GameEntry::Resource && GameEntry::Resource->CheckVersionList(m_iInternalResourceVersion) ==
                                                     tess::CheckVersionListResult::NeedUpdate;
}

void ProcedureCheckVersion::OnWebRequestFailure(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<tess::WebRequestFailureEventArgs&>(e);
    if (!args.Data.Is(this)) return;
    // One retry with the other address: a start at 0 asks 1 after the first failure, and a second
    // failure ends the check with an error. The count is reset only on entry, so the two addresses
    // cannot alternate for ever.
    if (m_iRequestVersionFailureCount <= 0) {
        m_iCheckVersionUrlIndex = m_iCheckVersionUrlIndex == 1 ? 0 : 1;
        ++m_iRequestVersionFailureCount;
        AddWebRequest(CheckVersionUrlAt(m_iCheckVersionUrlIndex));
        return;
    }
    ResetUpdatePrefixUri();
    m_checkVersionError = true;
}

void ProcedureCheckVersion::OnUpdate(ProcedureOwner& owner, float, float)
{
    // Tested before the flags, as this is the only way out for an answer that sets none of them,
    // such as an unreadable record or a forced update.
    if (TimeInProcedure(owner) > static_cast<float>(m_iMaxTimeoutTime)) {
        ResetUpdatePrefixUri();
        m_checkVersionError = true;
        ChangeState<ProcedureCheckVersionFailure>(owner);
        return;
    }
    if (m_checkVersionError) {
        ChangeState<ProcedureCheckVersionFailure>(owner);
        return;
    }
    if (!m_checkVersionComplete) return;
    if (m_needUpdateVersion) {
        // The record is present here, because m_checkVersionComplete is set only after a
        // successful parse.
        owner.SetData<int>("VersionListLength", m_versionInfo->VersionListLength);
        owner.SetData<int>("VersionListHashCode", m_versionInfo->VersionListHashCode);
        owner.SetData<int>("VersionListCompressedLength", m_versionInfo->VersionListCompressedLength);
        owner.SetData<int>("VersionListCompressedHashCode", m_versionInfo->VersionListCompressedHashCode);
        owner.SetData<int>("InternalResourceVersion", m_iInternalResourceVersion);
        ChangeState<ProcedureUpdateVersion>(owner);
    } else {
        ChangeState<ProcedureVerifyResources>(owner);
    }
}

void ProcedureCheckVersion::OnLeave(ProcedureOwner&, bool)
{
    if (GameEntry::Event) {
        GameEntry::Event->Unsubscribe(tess::WebRequestSuccessEventArgs::EventId(),
                                      {this, &ProcedureCheckVersion::OnWebRequestSuccess});
        GameEntry::Event->Unsubscribe(tess::WebRequestFailureEventArgs::EventId(),
                                      {this, &ProcedureCheckVersion::OnWebRequestFailure});
    }
    // The short limit was set on the shared web component, so it has to be put back for the
    // requests of other code.
    if (GameEntry::WebRequest) GameEntry::WebRequest->SetTimeout(kDefaultRequestTimeout);
}

void ProcedureCheckVersionFailure::OnEnter(ProcedureOwner&)
{
    // Marked on entry, so the mark is in place before the next update moves on to verification.
    if (GameEntry::Resource) GameEntry::Resource->SetRemoteVersionRequestFailed(true);
}

void ProcedureCheckVersionFailure::OnUpdate(ProcedureOwner& owner, float, float)
{
    ChangeState<ProcedureVerifyResources>(owner);
}

// Worked out once at set-up, whereas the check works it out at each entry.
void ProcedureUpdateVersion::OnInit(ProcedureOwner&) { m_iMaxTimeoutTime = ProcedureCheckVersion::MaxTimeoutTime(); }

void ProcedureUpdateVersion::OnEnter(ProcedureOwner& owner)
{
    m_updateVersionComplete = false;
    int generation = ++m_generation;
    int length = owner.GetData<int>("VersionListLength");
    int hash = owner.GetData<int>("VersionListHashCode");
    int compressedLength = owner.GetData<int>("VersionListCompressedLength");
    int compressedHash = owner.GetData<int>("VersionListCompressedHashCode");
    // Removed once read, so that numbers from an earlier check cannot be taken for new ones at a
    // later entry.
    for (auto* key :
         {"VersionListLength", "VersionListHashCode", "VersionListCompressedLength", "VersionListCompressedHashCode"})
        owner.RemoveData(key);
    m_iInternalResourceVersion = owner.GetData<int>("InternalResourceVersion");
    owner.RemoveData("InternalResourceVersion");
    // Without the component there is no fetch, and OnUpdate leaves by the time limit.
    if (!GameEntry::Resource) return;
    tess::Ref<tess::Object> self(this);
    tess::UpdateVersionListCallbacks callbacks;
    callbacks.success = [this, self, generation](const std::string&, const std::string&) {
        // The reference is tested first, because m_generation may be read only while the procedure
        // still exists.
        if (!self.Get() || generation != m_generation) return;
        m_updateVersionComplete = true;
        // The new version number is stored only once its list has arrived; after a failed fetch
        // the settings keep the old one.
        if (GameEntry::Setting) GameEntry::Setting->SetInt(kInternalResourceVersionKey, m_iInternalResourceVersion);
    };
    // A failure waits for the time limit.
    callbacks.failure = [](const std::string&, const std::string&) {};
    GameEntry::Resource->UpdateVersionList(length, hash, compressedLength, compressedHash, std::move(callbacks));
}

void ProcedureUpdateVersion::OnUpdate(ProcedureOwner& owner, float, float)
{
    // Completion is tested before the time, so a list that arrives just as the limit passes still
    // counts.
    if (m_updateVersionComplete) {
        ChangeState<ProcedureVerifyResources>(owner);
    } else if (TimeInProcedure(owner) > static_cast<float>(m_iMaxTimeoutTime)) {
        ChangeState<ProcedureCheckVersionFailure>(owner);
    }
}

}  // namespace Tessary2
