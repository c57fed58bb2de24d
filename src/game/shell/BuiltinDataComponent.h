// What the game scene holds before any form is loaded: the build information, the launch splash
// overlay, the loading box, the resource-update overlay, the names of the data tables the start-up
// loads, and the application-wide input blocker (one full-screen object that swallows every touch
// while it is up; the last call wins, there is no counting).
//
// A layout sets `dataTables` and `packedDataTables` (comma lists of table names).
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tess {
class ConfigComponent;
class Node;
}  // namespace tess

namespace Tessary2 {

class UISplashForm;
class UIUpdateResourceForm;
class UIDebugForm;

enum class ServerType : int { RealServer = 0, TestServer = 1, LocalServer = 2 };

// Build settings, read from the config's "BuildInfo" section. Each address ends in a folder holding
// "{0}", the platform folder; entry 0 and 1 are two hosts of the same content.
struct BuildInfoAsset {
    int InternalGameVersion = 0;
    int InternalResourceVersion = 0;
    ServerType ServerType = ServerType::RealServer;
    std::vector<std::string> CheckVersionUrl;
    std::vector<std::string> CheckVersionTestUrl;
    std::vector<std::string> CheckVersionLocalServerUrl;
    std::string LevelAssetServerUrl;  // base address of level assets on the development server

    // The addresses of the current server type, cached on first use.
    const std::vector<std::string>& GetCheckVersionUrl();
    // Forgets the cache, so a server type changed at run time is used by the next check.
    void Init() { m_checkVersionUrl.clear(); }
    // The release addresses, then the test ones.
    std::vector<std::string> GetAllCheckVersionUrl() const;

    void Read(const tess::ConfigComponent& config);

    // A server type chosen at run time; it outlives the restart that follows the choice.
    static inline std::optional<enum ServerType> s_serverTypeOverride;

private:
    std::vector<std::string> m_checkVersionUrl;
};

class BuiltinDataComponent final : public tess::Component {
public:
    // Shows the blocker, first dropping a pending hide. Above 0: hides it again after that many
    // seconds of game time; 0 or less: until `UnblockEvents`.
    void BlockEvents(float duration);
    void UnblockEvents();
    bool IsEventsBlocking() const;
    // Forgets a pending hide; the blocker stays as it is.
    void CancelDelayUnblockEvents() { ++m_blockGeneration; }

    void ShowLoadingBox(bool isShow);

    // Every table name of both lists, each once.
    std::set<std::string> GetDataTableNames() const;
    bool IsPackedDataTable(const std::string& name) const;
    void SetDataTables(std::vector<std::string> names) { m_dataTables = std::move(names); }
    void SetPackedDataTables(std::vector<std::string> names) { m_dataTables_Packed = std::move(names); }

    void InitBuildInfo() { m_buildInfo.Init(); }
    BuildInfoAsset& GetBuildInfo() { return m_buildInfo; }
    const BuildInfoAsset& GetBuildInfo() const { return m_buildInfo; }
    BuildInfoAsset& BuildInfo() { return m_buildInfo; }

    // Found in the scene; null when the scene has none.
    UISplashForm* GetUISplashForm() const;
    UIUpdateResourceForm* UpdateResourceFormTemplate() const;
    // The developer panel, inactive until test mode turns it on.
    UIDebugForm* GetUIDebugForm() const;
    tess::Node* LoadingBoxForm() const;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;

private:
    tess::Task<> HideAfter(float seconds, int generation);

    BuildInfoAsset m_buildInfo;
    std::vector<std::string> m_dataTables;
    std::vector<std::string> m_dataTables_Packed;
    tess::Node* m_blocker = nullptr;  // a child: lives as long as this component's node
    int m_blockGeneration = 0;        // a newer block or unblock drops a pending hide
};

}  // namespace Tessary2
