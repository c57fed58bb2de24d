/*
 * Builds the input blocker, picks the version-check addresses for the current server type, holds
 * the data table names and looks up the overlay forms in the scene. BuildInfoAsset is filled by
 * Read from the config and caches the chosen addresses until Init or another Read clears them. The
 * blocker is shared by all callers: each block or unblock raises m_blockGeneration, and a delayed
 * hide acts only if the number is still its own.
 */
#include "game/shell/BuiltinDataComponent.h"

#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/config/ConfigComponent.h"
#include "game/menus/debug/UIDebugForm.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/menus/overlays/UIUpdateResourceForm.h"

#include <algorithm>

namespace Tessary2 {

namespace {
// Above every form group, the splash overlay and the loading box.
constexpr int kBlockerSortOrder = 50000;
constexpr const char* kLoadingBoxName = "LoadingBox";

// Trims spaces and drops empty names: "a, b,,c" gives a, b and c. A name of spaces alone is
// emptied by the first erase; the second then starts at npos + 1, which wraps to 0 and is in
// range.
std::vector<std::string> SplitNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        std::string name = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        if (!name.empty()) names.push_back(name);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return names;
}

template <class T> T* FindInScene(const tess::Component& c)
{
    // A component without a node or a scene gives null here, so the form getters return null as
    // well.
    tess::Node* node = c.NodeOrNull();
    if (!node || !node->GetScene()) return nullptr;
    return node->GetScene()->FindComponent<T>(true);
}
}  // namespace

// An empty cache means not chosen yet, so a new ServerType takes effect after Init or Read has
// cleared it. The reference is to the cache itself, which a clear empties under its holder.
const std::vector<std::string>& BuildInfoAsset::GetCheckVersionUrl()
{
    if (!m_checkVersionUrl.empty()) return m_checkVersionUrl;
    switch (ServerType) {
    case ServerType::LocalServer: m_checkVersionUrl = CheckVersionLocalServerUrl; break;
    case ServerType::TestServer: m_checkVersionUrl = CheckVersionTestUrl; break;
    default: m_checkVersionUrl = CheckVersionUrl; break;
    }
    return m_checkVersionUrl;
}

// The local server's addresses are not among them.
std::vector<std::string> BuildInfoAsset::GetAllCheckVersionUrl() const
{
    std::vector<std::string> all = CheckVersionUrl;
    all.insert(all.end(), CheckVersionTestUrl.begin(), CheckVersionTestUrl.end());
    return all;
}

void BuildInfoAsset::Read(const tess::ConfigComponent& config)
{
    // Each current value is its own fallback, so a missing key keeps what is there.
    InternalGameVersion = config.GetInt("BuildInfo.InternalGameVersion", InternalGameVersion);
    InternalResourceVersion = config.GetInt("BuildInfo.InternalResourceVersion", InternalResourceVersion);
    ServerType = static_cast<enum ServerType>(config.GetInt("BuildInfo.ServerType", static_cast<int>(ServerType)));
    // After the config value, so that the choice made at run time wins.
    if (s_serverTypeOverride) ServerType = *s_serverTypeOverride;
    if (config.HasConfig("BuildInfo.CheckVersionUrl")) CheckVersionUrl = config.GetStrings("BuildInfo.CheckVersionUrl");
    if (config.HasConfig("BuildInfo.CheckVersionTestUrl"))
        CheckVersionTestUrl = config.GetStrings("BuildInfo.CheckVersionTestUrl");
    if (config.HasConfig("BuildInfo.CheckVersionLocalServerUrl"))
        CheckVersionLocalServerUrl = config.GetStrings("BuildInfo.CheckVersionLocalServerUrl");
    LevelAssetServerUrl = config.GetString("BuildInfo.LevelAssetServerUrl", LevelAssetServerUrl);
    // The lists or the type may have changed, so the next request chooses again.
    m_checkVersionUrl.clear();
}

bool BuiltinDataComponent::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "dataTables") {
        m_dataTables = SplitNames(value);
        return true;
    }
    if (name == "packedDataTables") {
        m_dataTables_Packed = SplitNames(value);
        return true;
    }
    return false;
}

void BuiltinDataComponent::OnCreate()
{
    m_blocker = GetNode().CreateChild("EventBlocker");
    m_blocker->EditRect().Stretch();
    // A canvas of its own gives the blocker its own sort order, apart from where the node stands
    // in the tree.
    m_blocker->AddComponent<tess::Canvas>()->SetSortOrder(kBlockerSortOrder);
    // Invisible, but an image of alpha 0 still catches every touch.
    m_blocker->AddComponent<tess::Image>()->SetColor({0, 0, 0, 0});
    m_blocker->SetActive(false);
}

void BuiltinDataComponent::BlockEvents(float duration)
{
    // BlockEvents(2) takes number 1 and BlockEvents(5) a second later number 2. At 2 seconds the
    // first hide finds 2 instead of its 1 and does nothing; the blocker goes down at 6 seconds.
    int generation = ++m_blockGeneration;
    if (m_blocker) m_blocker->SetActive(true);
    if (duration > 0) HideAfter(duration, generation).Detach();
}

void BuiltinDataComponent::UnblockEvents()
{
    ++m_blockGeneration;
    if (m_blocker) m_blocker->SetActive(false);
}

bool BuiltinDataComponent::IsEventsBlocking() const { return m_blocker && m_blocker->ActiveSelf(); }

tess::Task<> BuiltinDataComponent::HideAfter(float seconds, int generation)
{
    co_await tess::Delay(seconds);
    if (generation == m_blockGeneration) UnblockEvents();
}

void BuiltinDataComponent::ShowLoadingBox(bool isShow)
{
    if (tess::Node* box = LoadingBoxForm()) box->SetActive(isShow);
}

std::set<std::string> BuiltinDataComponent::GetDataTableNames() const
{
    std::set<std::string> names(m_dataTables.begin(), m_dataTables.end());
    names.insert(m_dataTables_Packed.begin(), m_dataTables_Packed.end());
    return names;
}

bool BuiltinDataComponent::IsPackedDataTable(const std::string& name) const
{
    return std::find(m_dataTables_Packed.begin(), m_dataTables_Packed.end(), name) != m_dataTables_Packed.end();
}

UISplashForm* BuiltinDataComponent::GetUISplashForm() const { return FindInScene<UISplashForm>(*this); }

UIDebugForm* BuiltinDataComponent::GetUIDebugForm() const { return FindInScene<UIDebugForm>(*this); }

UIUpdateResourceForm* BuiltinDataComponent::UpdateResourceFormTemplate() const
{
    return FindInScene<UIUpdateResourceForm>(*this);
}

tess::Node* BuiltinDataComponent::LoadingBoxForm() const
{
    // Its own child: the play screen's completion panel has a loading box of that name too, and a
    // search of the whole scene found that one while the play screen was kept after a level.
    tess::Node* node = NodeOrNull();
    return node ? node->Find(kLoadingBoxName) : nullptr;
}

}  // namespace Tessary2
