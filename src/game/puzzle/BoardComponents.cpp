/*
 * Binds each board component type to the string a layout names it by, so that the component
 * registry can find the type from the name alone.
 */
#include "game/puzzle/BoardComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/puzzle/PinchableScrollRect.h"
#include "game/puzzle/UIOriginalTexturePart.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionClusterItem.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"

namespace Tessary2 {

// Layouts are matched on the string, not on the C++ type, so a class that is renamed must keep its
// string here, or the layouts that use it have to change with it.
void RegisterBoardComponents()
{
    using tess::ComponentRegistry;
    ComponentRegistry::Register<PinchableScrollRect>("PinchableScrollRect");
    ComponentRegistry::Register<UIOriginalTexturePart>("UIOriginalTexturePart");
    ComponentRegistry::Register<UIPuzzleActionAreaPart>("UIPuzzleActionAreaPart");
    ComponentRegistry::Register<UIPuzzlePieceActionItem>("UIPuzzlePieceActionItem");
    ComponentRegistry::Register<UIPuzzlePieceActionClusterItem>("UIPuzzlePieceActionClusterItem");
    ComponentRegistry::Register<UIPuzzlePieceSelectionPart>("UIPuzzlePieceSelectionPart");
    ComponentRegistry::Register<UIPuzzlePieceSelectionItem>("UIPuzzlePieceSelectionItem");
}

}  // namespace Tessary2
