/*
 * Ties class names, as text, to the component types of the play screen, its completion and guide
 * forms, and some menu widgets. It is one flat list run by a single call, and it holds no state of
 * its own.
 */
#include "game/gamescreen/GameScreenComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/gamescreen/UISelectBackgroundPart.h"
#include "game/gamescreen/UIWellDonePart.h"
#include "game/gamescreen/completion/ResultChestComponent.h"
#include "game/gamescreen/completion/ShareComponent.h"
#include "game/gamescreen/completion/UIChooseNextLevelItem.h"
#include "game/gamescreen/completion/UICompletedFramePart.h"
#include "game/gamescreen/completion/UIFrameCell.h"
#include "game/gamescreen/completion/UIFrameDisplayForm.h"
#include "game/gamescreen/completion/UIGameCompletePart.h"
#include "game/gamescreen/completion/UIRemoveWatermarkForm.h"
#include "game/gamescreen/completion/UIRetryLevelForms.h"
#include "game/gamescreen/effects/DanmakuPart.h"
#include "game/gamescreen/effects/JigsawPuzzleDragCorrector.h"
#include "game/gamescreen/effects/PuzzleStageAnimObj.h"
#include "game/gamescreen/effects/UIPieceBurstPart.h"
#include "game/gamescreen/guides/AnimEventRelays.h"
#include "game/gamescreen/guides/UIFinalPhaseGuideForm.h"
#include "game/gamescreen/guides/UIGuideForm.h"
#include "game/gamescreen/guides/UIGuideTips.h"
#include "game/menus/widgets/ScaleYoyo.h"
#include "game/menus/widgets/UIFrameImage.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/menus/widgets/ZoomUI.h"

namespace Tessary2 {

// The type in angle brackets and the text beside it are separate: renaming a class leaves the text
// as it was, and layouts find the component by the text. Change a string only together with the
// layouts that use it. A layout can use these names only after this call has run, so it belongs
// before the first such layout is loaded.
void RegisterGameScreenComponents()
{
    using tess::ComponentRegistry;
    ComponentRegistry::Register<UIGameForm>("UIGameForm");
    // UIGameForm looks this type up on its layout's CompletePart node and throws when it is
    // absent, so a mismatch in this name would stop the play screen from opening.
    ComponentRegistry::Register<UIGameCompletePart>("UIGameCompletePart");
    ComponentRegistry::Register<UIChooseNextLevelItem>("UIChooseNextLevelItem");
    ComponentRegistry::Register<UICompletedFramePart>("UICompletedFramePart");
    ComponentRegistry::Register<ResultChestComponent>("ResultChestComponent");
    ComponentRegistry::Register<UIFrameCell>("UIFrameCell");
    ComponentRegistry::Register<UIFrameDisplayForm>("UIFrameDisplayForm");
    ComponentRegistry::Register<UIGuideForm>("UIGuideForm");
    ComponentRegistry::Register<UIFinalPhaseGuideForm>("UIFinalPhaseGuideForm");
    ComponentRegistry::Register<EnterGuideAnimEventHandler>("EnterGuideAnimEventHandler");
    ComponentRegistry::Register<GetPhotoAnimEventHandler>("GetPhotoAnimEventHandler");
    ComponentRegistry::Register<ShutterTimelineEventHandler>("ShutterTimelineEventHandler");
    ComponentRegistry::Register<UISelectBackgroundPart>("UISelectBackgroundPart");
    ComponentRegistry::Register<DanmakuPart>("DanmakuPart");
    // There is no header named after this type among the includes; it is declared alongside
    // others. The same goes for several entries below, such as UISavedForm.
    ComponentRegistry::Register<DanmakuItem>("DanmakuItem");
    ComponentRegistry::Register<PuzzleStageAnimObj>("PuzzleStageAnimObj");
    ComponentRegistry::Register<UIPieceBurstPart>("UIPieceBurstPart");
    ComponentRegistry::Register<JigsawPuzzleDragCorrector>("JigsawPuzzleDragCorrector");
    ComponentRegistry::Register<UILevelIconImage>("UILevelIconImage");
    ComponentRegistry::Register<UIFrameImage>("UIFrameImage");
    ComponentRegistry::Register<ScaleYoyo>("ScaleYoyo");
    ComponentRegistry::Register<ZoomUI>("ZoomUI");
    ComponentRegistry::Register<ShareComponent>("ShareComponent");
    ComponentRegistry::Register<UIRemoveWatermarkForm>("UIRemoveWatermarkForm");
    ComponentRegistry::Register<UISavedForm>("UISavedForm");
    ComponentRegistry::Register<UIRetryLevelForm>("UIRetryLevelForm");
    ComponentRegistry::Register<UIRetryLevelBForm>("UIRetryLevelBForm");
    ComponentRegistry::Register<UIGuideTipsForm>("UIGuideTipsForm");
    ComponentRegistry::Register<UIGuideTipsBForm>("UIGuideTipsBForm");
    ComponentRegistry::Register<UIGuideZoomPart>("UIGuideZoomPart");
    // The ending "From" is part of the class name here and in the next entry, and the text repeats
    // it letter for letter.
    ComponentRegistry::Register<UIBonusGuideStep1From>("UIBonusGuideStep1From");
    ComponentRegistry::Register<UIBonusGuideStep2From>("UIBonusGuideStep2From");
    ComponentRegistry::Register<UIWellDonePart>("UIWellDonePart");
}

}  // namespace Tessary2
