// A piece's state on the board; stored by its number.
#pragma once

namespace Tessary2 {

enum class EnumPuzzlePieceStatue { None = 0, InCluster = 1, Finished = 2 };

}  // namespace Tessary2
