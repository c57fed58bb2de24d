// Data and services built into the game scene: the application-wide input blocker, the list of
// data tables shipped packed, and the build information.
#pragma once

#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace tess {
class Node;
}

namespace Tessary2 {

struct BuildInfo {
    std::string LevelAssetServerUrl;  // base address of level assets on the development server
    int InternalGameVersion = 0;
};

class BuiltinDataComponent final : public tess::Component {
public:
    // Shows the full-screen blocker, first cancelling a pending hide. Above 0: hides it again
    // after that many seconds; 0 or less: until `UnblockEvents`.
    void BlockEvents(float duration);
    void UnblockEvents();
    bool IsEventsBlocking() const;

    bool IsPackedDataTable(const std::string& name) const;
    void SetPackedDataTables(std::vector<std::string> names) { m_packedDataTables = std::move(names); }

    BuildInfo& GetBuildInfo() { return m_buildInfo; }
    const BuildInfo& GetBuildInfo() const { return m_buildInfo; }

protected:
    void OnCreate() override;

private:
    tess::Task<> HideAfter(float seconds, int generation);

    tess::Node* m_blocker = nullptr;  // a child: lives as long as this component's node
    int m_blockGeneration = 0;        // a newer block or unblock drops a pending hide
    std::vector<std::string> m_packedDataTables;
    BuildInfo m_buildInfo;
};

}  // namespace Tessary2
