/*
 * Registers the component classes that the layouts name and builds the object trees of the two
 * scenes from XML layouts. Registration has to come first, because instantiating a layout looks
 * its components up by the registered strings. The splash scene is nothing but its layout. The
 * game scene adds the backup objects, then the layout, then the procedures, each step relying on
 * the one before.
 */
#include "game/shell/ShellComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Node.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/analytics/CrashReporter.h"
#include "game/analytics/RoAppConfig.h"
#include "game/cloudbackup/YRMCloudBackupHelpers.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/ReDownloadComponent.h"
#include "game/data/SettingMgr.h"
#include "game/data/SqlManager.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/foundation/SpriteCollectionComponent.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/TimerComponent.h"
#include "game/menus/dialogs/SmallDialogs.h"
#include "game/menus/overlays/UIBackgroundForm.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/menus/overlays/UIUpdateResourceForm.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/TasksMgrComponent.h"
#include "game/shell/popups/TaskManagerComponent.h"
#include "game/shell/procedures/ProcedureBase.h"
#include "game/shell/splash/Splash.h"

namespace Tessary2 {

void RegisterShellComponents()
{
    using tess::ComponentRegistry;
    // The string is the key a layout uses, independent of the C++ type's name. Renaming one here
    // means renaming it in the XML as well, since the compiler checks no link between them.
    ComponentRegistry::Register<GameEntry>("GameEntry");
    ComponentRegistry::Register<Splash>("Splash");
    ComponentRegistry::Register<BuiltinDataComponent>("BuiltinDataComponent");
    ComponentRegistry::Register<TaskManagerComponent>("TaskManagerComponent");
    ComponentRegistry::Register<TasksMgrComponent>("TasksMgrComponent");
    ComponentRegistry::Register<UISplashForm>("UISplashForm");
    ComponentRegistry::Register<UIUpdateResourceForm>("UIUpdateResourceForm");
    ComponentRegistry::Register<UIBackgroundForm>("UIBackgroundForm");
    ComponentRegistry::Register<UINotificationForm>("UINotificationForm");
    ComponentRegistry::Register<UISmallDialogForm>("UISmallDialogForm");
    ComponentRegistry::Register<UIExitForm>("UIExitForm");
    ComponentRegistry::Register<UIPauseForm>("UIPauseForm");
    ComponentRegistry::Register<DataManagerComponent>("DataManagerComponent");
    ComponentRegistry::Register<LevelDataComponent>("LevelDataComponent");
    ComponentRegistry::Register<JigsawPuzzleGeneratorComponent>("JigsawPuzzleGeneratorComponent");
    ComponentRegistry::Register<IAPMgrComponent>("IAPMgrComponent");
    ComponentRegistry::Register<TimerComponent>("TimerComponent");
    ComponentRegistry::Register<TextureSetComponent>("TextureSetComponent");
    ComponentRegistry::Register<SpriteCollectionComponent>("SpriteCollectionComponent");
    ComponentRegistry::Register<SqlManager>("SqlManager");
    ComponentRegistry::Register<ReDownloadComponent>("ReDownloadComponent");
    ComponentRegistry::Register<CrashReporter>("CrashReporter");
    ComponentRegistry::Register<RoGameConfig>("RoGameConfig");
}

void BuildSplashScene(tess::Node& root) { tess::Layout::Instantiate(root, "scenes/Splash.xml"); }

// Expects an empty place for the game's own objects under a root that already carries the
// framework's components. The four steps below are order-dependent.
void BuildGameScene(tess::Node& root)
{
    // Runs again at each build of the game scene, ahead of the backup objects created next.
    YRMCloudBackupSettingHelper::RegisterType();
    // The cloud-backup manager and its player store come first: the data manager reads the store
    // from its first hook on. Both are made anew with every game scene.
    AddCloudBackup(root);
    tess::Layout::Instantiate(root, "scenes/Game.xml");
    // Last, once the layout's objects are in the tree. The first procedure is entered only at the
    // end of the first frame, after the entry component has started.
    AddGameProcedures();
}

}  // namespace Tessary2
