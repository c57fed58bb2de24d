/*
 * Ties each foundation widget type to a string key in the engine's component registry, so that a
 * component can be found from text rather than from its C++ type. The work is a flat run of
 * registrations in one function, with no condition, no result and no state of its own here. The
 * widget headers are needed because each call takes the class itself as a template argument.
 */
#include "game/foundation/FoundationComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/foundation/Geometry2D.h"
#include "game/foundation/UIAnimation.h"
#include "game/foundation/widgets/ArrowsAnimEventHandler.h"
#include "game/foundation/widgets/BaseButton.h"
#include "game/foundation/widgets/EffectComponents.h"
#include "game/foundation/widgets/NestedScrollRect.h"
#include "game/foundation/widgets/ScreenFitting.h"
#include "game/foundation/widgets/ScrollSnapLoop.h"
#include "game/foundation/widgets/SmallWidgets.h"
#include "game/foundation/widgets/ToggleButton.h"
#include "game/foundation/widgets/VEXOButtonEx.h"

namespace Tessary2 {

// A key becomes known through this function only once its line has run, so the call belongs ahead
// of loading a layout that uses one of them.
void RegisterFoundationComponents()
{
    using tess::ComponentRegistry;
    // The compiler does not connect the quoted key with the type beside it: a renamed class still
    // builds with its old key. Each key here equals its class name, including case. Changing a key
    // also means changing the layouts that hold it.
    ComponentRegistry::Register<PointerButton>("PointerButton");
    ComponentRegistry::Register<ETButton>("ETButton");
    ComponentRegistry::Register<VEXOButtonEx>("VEXOButtonEx");
    ComponentRegistry::Register<ToggleButton>("ToggleButton");
    ComponentRegistry::Register<ToggleButtonGroup>("ToggleButtonGroup");
    ComponentRegistry::Register<ScaleCanvas>("ScaleCanvas");
    ComponentRegistry::Register<ContentMode>("ContentMode");
    ComponentRegistry::Register<FixBanner>("FixBanner");
    ComponentRegistry::Register<FixIphoneX>("FixIphoneX");
    ComponentRegistry::Register<InputFieldEmojiBlocker>("InputFieldEmojiBlocker");
    ComponentRegistry::Register<LoopFlowLight>("LoopFlowLight");
    ComponentRegistry::Register<UIBreathing>("UIBreathing");
    ComponentRegistry::Register<Underline>("Underline");
    ComponentRegistry::Register<UIAnimation>("UIAnimation");
    ComponentRegistry::Register<NestedInnerScrollRect>("NestedInnerScrollRect");
    ComponentRegistry::Register<NestedOuterScrollRect>("NestedOuterScrollRect");
    ComponentRegistry::Register<ScrollSnapLoop>("ScrollSnapLoop");
    ComponentRegistry::Register<ArrowsAnimEventHandler>("ArrowsAnimEventHandler");
    ComponentRegistry::Register<ScaleBg>("ScaleBg");
    ComponentRegistry::Register<FadeAction>("FadeAction");
    ComponentRegistry::Register<FlipAction>("FlipAction");
    ComponentRegistry::Register<FrameAnimation>("FrameAnimation");
    ComponentRegistry::Register<ImageAnimation>("ImageAnimation");
    ComponentRegistry::Register<Move2d>("Move2d");
    ComponentRegistry::Register<MoveLoop>("MoveLoop");
    ComponentRegistry::Register<MoveLoopRect>("MoveLoopRect");
    ComponentRegistry::Register<Rotate>("Rotate");
    ComponentRegistry::Register<ScaleAction>("ScaleAction");
    ComponentRegistry::Register<ArtText>("ArtText");
    ComponentRegistry::Register<IconFlyLinerAni>("IconFlyLinerAni");
    ComponentRegistry::Register<ShadeColor>("ShadeColor");
    ComponentRegistry::Register<ScreenShake>("ScreenShake");
    ComponentRegistry::Register<AnimatorCtr>("AnimatorCtr");
    ComponentRegistry::Register<CameraFollow>("CameraFollow");
}

}  // namespace Tessary2
