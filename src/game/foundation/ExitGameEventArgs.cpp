#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"

namespace Tessary2 {

ExitGameEventArgs::ExitGameEventArgs() = default;
ExitGameEventArgs::~ExitGameEventArgs() = default;

std::unique_ptr<ExitGameEventArgs> ExitGameEventArgs::Create(bool isWin,
                                                             std::unique_ptr<Tessary2::OpenSelectLevelFormParam> param,
                                                             tess::UserData userData)
{
    return MakeEvent<ExitGameEventArgs>([&](auto& e) {
        e.IsWin = isWin;
        e.OpenSelectLevelFormParam = std::move(param);
        e.UserData = std::move(userData);
    });
}

// The carried record is not released: its handler took it over, or it goes with the event.
void ExitGameEventArgs::Clear()
{
    OpenSelectLevelFormParam.reset();
    UserData = {};
}

}  // namespace Tessary2
