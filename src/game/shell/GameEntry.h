// The entry component of the game scene. Its static handles are the one way the game's parts find
// the framework's components and each other: set once when the entry component collects the
// components at start-up, valid for the life of the scene. `Sound` may still be missing while the
// scene starts; callers test it before use.
#pragma once

#include "engine/scene/Component.h"

namespace tess {
class UIComponent;
class EventComponent;
class DataTableComponent;
class ProcedureComponent;
class SoundComponent;
class SettingComponent;
class ResourceComponent;
class LocalizationComponent;
}  // namespace tess

namespace Tessary2 {

class DataManagerComponent;
class BuiltinDataComponent;
class IAPMgrComponent;
class TextureSetComponent;
class TimerComponent;
class SpriteCollectionComponent;
class TasksMgrComponent;
class SqlManager;
class LevelDataComponent;
class JigsawPuzzleGeneratorComponent;

class GameEntry final : public tess::Component {
public:
    // -- the framework's components --
    static inline tess::UIComponent* UI = nullptr;
    static inline tess::EventComponent* Event = nullptr;
    static inline tess::DataTableComponent* DataTable = nullptr;
    static inline tess::ProcedureComponent* Procedure = nullptr;
    static inline tess::SoundComponent* Sound = nullptr;
    // Typed values by key, kept on the device and never backed up.
    static inline tess::SettingComponent* Setting = nullptr;
    static inline tess::ResourceComponent* Resource = nullptr;
    static inline tess::LocalizationComponent* Localization = nullptr;

    // -- the game's own --
    static inline DataManagerComponent* DataManager = nullptr;
    static inline LevelDataComponent* LevelData = nullptr;
    static inline BuiltinDataComponent* BuiltinData = nullptr;
    static inline IAPMgrComponent* IAPMgr = nullptr;
    static inline TextureSetComponent* TextureSet = nullptr;
    static inline TimerComponent* Timer = nullptr;
    static inline SpriteCollectionComponent* SpriteCollection = nullptr;
    static inline TasksMgrComponent* TaskMgr = nullptr;
    // Builds the piece atlas and the tray order of the level being entered.
    static inline JigsawPuzzleGeneratorComponent* JigsawPuzzleGenerator = nullptr;
    // The local database of level progress, found in the scene.
    static inline Tessary2::SqlManager* SqlManager = nullptr;

    // Takes the handles of the framework's components from the running framework.
    static void CollectFrameworkComponents();
    // Forgets every handle (the scene is going).
    static void ClearHandles();

    // Once a process: the platform, the SDK and the statistics service.
    static void InitPlatform();
};

}  // namespace Tessary2
