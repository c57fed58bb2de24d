// The version check: asks the resource server for its version record ("AssetsVersion.txt" below
// the chosen base address, falling back once to the other address) and decides whether the
// version list must be fetched before the resources are verified. It never stops the game: a
// failure, a time-out or a skipped check goes on with what the device has.
#pragma once

#include "engine/core/Object.h"
#include "game/shell/procedures/ProcedureBase.h"

#include <optional>
#include <string>

namespace tess {
class GameEventArgs;
}

namespace Tessary2 {

// The server's version record; an absent member keeps its default.
struct VersionInfo {
    bool ForceUpdateGame = false;
    std::string LatestGameVersion;
    int InternalGameVersion = 0;
    int InternalResourceVersion = 0;
    std::string UpdatePrefixUri;
    int VersionListLength = 0;
    int VersionListHashCode = 0;
    int VersionListCompressedLength = 0;
    int VersionListCompressedHashCode = 0;

    // None for text that is no JSON object.
    static std::optional<VersionInfo> Parse(const std::string& text);
};

class ProcedureCheckVersion final : public ProcedureBase {
public:
    static constexpr const char* kLastEnterServerIndexKey = "LastEnterSeverIndexCacheKey";
    static constexpr float kRequestTimeout = 2;
    static constexpr float kDefaultRequestTimeout = 30;

    bool UseNativeDialog() const override { return true; }

    void AddWebRequest(const std::string& url);
    void ResetUpdatePrefixUri();
    // The offline path as one call.
    void LaunchFormOffline(const std::string& log);

    // 15 s on a device with at most 2 GB or a 32-bit process, else 10 s.
    static int MaxTimeoutTime();
    // The remembered index, or 1 for a device in "CN", "IR" or "IN" and 0 elsewhere.
    static int ServerIndex();

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
    void OnLeave(ProcedureOwner& owner, bool isShutdown) override;

private:
    void OnWebRequestSuccess(tess::Object* sender, tess::GameEventArgs& e);
    void OnWebRequestFailure(tess::Object* sender, tess::GameEventArgs& e);

    bool m_checkVersionError = false;
    bool m_checkVersionComplete = false;
    bool m_needUpdateVersion = false;
    std::optional<VersionInfo> m_versionInfo;
    int m_iCheckVersionUrlIndex = 0;
    int m_iRequestVersionFailureCount = 0;
    int m_iInternalResourceVersion = 0;
    int m_iMaxTimeoutTime = 10;
};

// The check failed or was skipped: marks the remote request as failed and goes on to verification.
class ProcedureCheckVersionFailure final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return true; }

protected:
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;
};

// Fetches the server's newer version list.
class ProcedureUpdateVersion final : public ProcedureBase {
public:
    static constexpr const char* kInternalResourceVersionKey = "InternalResourceVersion";

    bool UseNativeDialog() const override { return true; }

protected:
    void OnInit(ProcedureOwner& owner) override;
    void OnEnter(ProcedureOwner& owner) override;
    void OnUpdate(ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) override;

private:
    bool m_updateVersionComplete = false;
    int m_iInternalResourceVersion = 0;
    int m_iMaxTimeoutTime = 10;
    // Bumped at every entry, so a late answer of an earlier fetch counts for nothing.
    int m_generation = 0;
};

}  // namespace Tessary2
