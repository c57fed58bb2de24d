// The entry component of the game scene. Its static handles are the one way the game's parts find
// the framework's components and each other: set once when the entry component starts, valid for
// the life of the scene. At start it also brings the platform up (once a process), starts the
// notification and backup tasks, prepares analytics and the account id and reports the launch;
// the first procedure is entered after that, at the end of the first frame.
#pragma once

#include "engine/scene/Component.h"

#include <map>
#include <optional>
#include <string>

namespace tess {
class BaseComponent;
class ConfigComponent;
class DataTableComponent;
class DebuggerComponent;
class DownloadComponent;
class EventComponent;
class FileSystemComponent;
class LocalizationComponent;
class ObjectPoolComponent;
class ProcedureComponent;
class ResourceComponent;
class SettingComponent;
class SoundComponent;
class UIComponent;
class WebRequestComponent;
}  // namespace tess

namespace Tessary2 {

class DataManagerComponent;
class BuiltinDataComponent;
class IAPMgrComponent;
class TextureSetComponent;
class TimerComponent;
class SpriteCollectionComponent;
class TasksMgrComponent;
class ReDownloadComponent;
class TaskManagerComponent;
class SqlManager;
class ShareComponent;
class LevelDataComponent;
class JigsawPuzzleGeneratorComponent;

class GameEntry final : public tess::Component {
public:
    // -- the framework's components --
    static inline tess::BaseComponent* Base = nullptr;
    static inline tess::ConfigComponent* Config = nullptr;
    static inline tess::DataTableComponent* DataTable = nullptr;
    static inline tess::DebuggerComponent* Debugger = nullptr;
    static inline tess::DownloadComponent* Download = nullptr;
    static inline tess::EventComponent* Event = nullptr;
    static inline tess::FileSystemComponent* FileSystem = nullptr;
    static inline tess::LocalizationComponent* Localization = nullptr;
    static inline tess::ObjectPoolComponent* ObjectPool = nullptr;
    static inline tess::ProcedureComponent* Procedure = nullptr;
    static inline tess::ResourceComponent* Resource = nullptr;
    // Typed values by key, kept on the device and never backed up.
    static inline tess::SettingComponent* Setting = nullptr;
    // May still be missing while the scene starts; callers test it before use.
    static inline tess::SoundComponent* Sound = nullptr;
    static inline tess::UIComponent* UI = nullptr;
    static inline tess::WebRequestComponent* WebRequest = nullptr;

    // -- the game's own --
    static inline LevelDataComponent* LevelData = nullptr;
    static inline BuiltinDataComponent* BuiltinData = nullptr;
    static inline TextureSetComponent* TextureSet = nullptr;
    static inline TimerComponent* Timer = nullptr;
    static inline DataManagerComponent* DataManager = nullptr;
    // Builds the piece atlas and the tray order of the level being entered.
    static inline JigsawPuzzleGeneratorComponent* JigsawPuzzleGenerator = nullptr;
    // The local database of level progress, found in the scene.
    static inline Tessary2::SqlManager* SqlManager = nullptr;
    // The main page's popups.
    static inline TaskManagerComponent* TaskManager = nullptr;
    static inline SpriteCollectionComponent* SpriteCollection = nullptr;
    // The background refresh of a first launch that ran without the resource server.
    static inline ReDownloadComponent* ReDownload = nullptr;
    static inline IAPMgrComponent* IAPMgr = nullptr;
    // The notification and backup tasks (not the popups).
    static inline TasksMgrComponent* TaskMgr = nullptr;
    static inline Tessary2::ShareComponent* ShareComponent = nullptr;

    // Takes the handles of the framework's components from the running framework.
    static void CollectFrameworkComponents();
    // Forgets every handle (the scene is going).
    static void ClearHandles();

    // Once a process: the platform, the SDK, the statistics service and the attribution service.
    static void InitPlatform();
    void InitTask();

    // A/B weights read from remote settings ("[name:weight,...]").
    static std::map<std::string, int32_t> GetAbVersionOriginal();
    static std::map<std::string, int32_t> GetLevelTestVersionOriginal();
    // None for a value of 20 characters or fewer.
    static std::optional<std::map<std::string, std::string>> GetAbVersionChange();
    // A four-part "ab_version" a.b.c.d becomes a.b.c.d.d.
    static void TryOldVersionSetLevelAbVersion();

    bool IsInitCompleted() const { return m_bIsInitCompleted; }

protected:
    void OnStart() override;
    void OnPause(bool pauseStatus) override;
    void OnDestroy() override;

private:
    void InitBuiltinComponents();
    void InitCustomComponents();
    void InitPlatformComponents();

    bool m_bIsInitCompleted = false;
};

}  // namespace Tessary2
