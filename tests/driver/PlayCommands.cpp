// The commands that play a level: `start` enters or continues one, `place` and `solve` put pieces
// on their places by pointer events, as a player's finger would: out of the tray (scrolling it
// first when the piece is out of view) or from the board, and onto the final place.
#include "driver/Driver.h"
#include "driver/DriverCommands.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/EnumEntranceType.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/Matrix.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <set>

namespace tess::drive {

namespace {

using namespace Tessary2;

constexpr double kEnterSeconds = 60;    // generation included
constexpr double kSettleSeconds = 5;    // a drop's snap, join and save
constexpr int kMoveSteps = 12;          // pointer moves of one drag
constexpr float kTrayScrollStep = 600;  // canvas units a tray swipe moves
constexpr float kLiftHeight = 320;      // how far above the tray a piece is first lifted

UIGameForm* GameForm()
{
    return GameEntry::UI ? dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm))
                         : nullptr;
}

UIGameForm& NeedGameForm()
{
    UIGameForm* form = GameForm();
    if (!form || !form->Board() || !form->Tray()) Driver::Fail("no level is being played");
    return *form;
}

bool InputBlocked() { return GameEntry::BuiltinData && GameEntry::BuiltinData->IsEventsBlocking(); }

// The play screen is open, its opening is over and nothing blocks the pointer.
bool PlayScreenTakesInput()
{
    UIGameForm* form = GameForm();
    return form && form->GetNode().ActiveInScene() && !InputBlocked();
}

void RunUntilQuiet(Driver& d, const std::string& what)
{
    d.RunFrames(2);
    d.RunUntil(
        [] {
            UIGameForm* form = GameForm();
            if (!form) return true;
            for (auto& [id, piece] : form->Board()->PieceItems())
                if (piece && (piece->IsTweening() || piece->IsDragging())) return false;
            return !InputBlocked();
        },
        kSettleSeconds, what);
}

// The launch overlay stands over the game until the main page lifts it.
void LiftSplashOverlay(Driver& d)
{
    if (tess::Node* splash = d.GetScene().Root().FindDeep("UISplashForm")) splash->SetActive(false);
}

// As the library's continue press fills the level record, with the piece count asked for when
// the level has no saved progress.
void Start(Driver& d, const ScriptLine& line)
{
    if (!GameEntry::DataManager || !GameEntry::LevelData || !GameEntry::Event) Driver::Fail("the game has not started");
    const std::string& picture = line.args[0];
    int pieces = static_cast<int>(ParseNumber(line.args[1], "PIECES"));
    static const std::set<int> kCounts{36, 64, 100, 144, 225, 400};
    if (!kCounts.contains(pieces)) Driver::Fail(fmt::format("{} is no piece count", pieces));
    LevelDataPtr level = GameEntry::LevelData->GetLevelDataFormName(picture);
    if (!level) Driver::Fail("the catalogue has no level " + picture);
    if (GameForm()) Driver::Fail("a level is being played already");

    LiftSplashOverlay(d);
    auto& temp = GameEntry::DataManager->CurLevelTempData();
    auto progress = GameEntry::DataManager->GetLevelProgressInfo(level->PictureUniqueName);
    temp.LevelLoadingTime = 0;
    temp.EntranceType = progress ? EnumEntranceType::ContinueLastPlaying : EnumEntranceType::Library;
    temp.EntranceCategoryName = progress ? "ContinueLastPlayingLevel" : "";
    temp.PlayingLevelProgress = progress;
    temp.IsContinueLevel = progress != nullptr;
    temp.PuzzlePieceCount = progress ? progress->PuzzlePieceCount : pieces;
    temp.IsEnteringGame = true;
    temp.EnteringLevelName = level->PictureUniqueName;
    temp.PuzzleGenerationProgress = 0;
    GameEntry::DataManager->CurPostcardEventTempData().Reset();
    GameEntry::Event->Fire(nullptr, EnterGameEventArgs::Create(level, {}, true));
    d.RunUntil(PlayScreenTakesInput, kEnterSeconds, "UIGameForm");
}

// Where piece `id` would lie on screen when its view stood on its final place.
glm::vec2 FinalWorldPosition(UIGameForm& form, const JigsawPuzzlePieceData& piece)
{
    tess::Node* layer = form.Board()->ActiveLayer();
    return layer->LocalToWorld({piece.PieceFinalPosition.x, piece.PieceFinalPosition.y});
}

void Press(Driver& d, glm::vec2 at)
{
    d.PointerDown(at);
    d.RunFrames(1);
}

void MoveTo(Driver& d, glm::vec2 from, glm::vec2 to)
{
    for (int i = 1; i <= kMoveSteps; ++i) {
        d.PointerMove(from + (to - from) * (static_cast<float>(i) / kMoveSteps));
        d.RunFrames(1);
    }
}

// Brings the tray cell of `id` into view with sideways swipes; null when the tray lacks the piece.
UIPuzzlePieceSelectionItem* ScrollTrayTo(Driver& d, UIPuzzlePieceSelectionPart& tray, int id)
{
    const auto& shown = tray.DisplayingPieceIds();
    auto it = std::find(shown.begin(), shown.end(), id);
    if (it == shown.end()) return nullptr;
    int index = static_cast<int>(it - shown.begin());
    tess::RecyclingList* list = tray.List();
    tess::Node& view = list->GetNode();
    glm::vec2 centre = view.WorldRect().Center();
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (UIPuzzlePieceSelectionItem* cell = tray.CellOf(id)) {
            tess::Rect box = view.WorldRect();
            glm::vec2 p = cell->GetNode().WorldRect().Center();
            if (p.x > box.x + tray.ItemWidth() / 2 && p.x < box.x + box.width - tray.ItemWidth() / 2) return cell;
        }
        float target = list->RowStart(index) + list->RowSize(index) / 2;
        float middle = list->ScrollPosition() + view.Size().x / 2;
        float step = std::clamp(target - middle, -kTrayScrollStep, kTrayScrollStep);
        d.Drag(centre, centre - glm::vec2(step, 0), 0.4);
        d.RunFrames(30);
    }
    Driver::Fail(fmt::format("piece {} does not come into view in the tray", id));
}

void Place(Driver& d, int id, glm::vec2 offset)
{
    UIGameForm& form = NeedGameForm();
    UIPuzzleActionAreaPart& board = *form.Board();
    UIPuzzlePieceSelectionPart& tray = *form.Tray();
    JigsawPuzzlePieceData data;
    UIPuzzlePieceActionItem* piece = board.GetPieceActionItemFormID(id);
    if (piece) {
        if (piece->PieceStatue() == EnumPuzzlePieceStatue::Finished) return;
        data = piece->PieceData();
        glm::vec2 from = piece->GetNode().WorldPosition();
        glm::vec2 to = FinalWorldPosition(form, data) + offset;
        Press(d, from);
        MoveTo(d, from, to);
        d.PointerUp(to);
    } else {
        UIPuzzlePieceSelectionItem* cell = ScrollTrayTo(d, tray, id);
        if (!cell) Driver::Fail(fmt::format("piece {} is neither in the tray nor on the board", id));
        glm::vec2 from = cell->GetNode().WorldRect().Center();
        glm::vec2 lifted = from + glm::vec2(0, kLiftHeight);
        Press(d, from);
        MoveTo(d, from, lifted);
        piece = board.GetPieceActionItemFormID(id);
        if (!piece) Driver::Fail(fmt::format("piece {} did not leave the tray", id));
        // The finger keeps its grip on the piece: aim the grip, not the piece's centre.
        glm::vec2 grip = lifted - piece->GetNode().WorldPosition();
        glm::vec2 to = FinalWorldPosition(form, piece->PieceData()) + offset + grip;
        MoveTo(d, lifted, to);
        d.PointerUp(to);
    }
    RunUntilQuiet(d, fmt::format("piece {} settling", id));
}

bool IsFinished(UIPuzzleActionAreaPart& board, int id)
{
    auto* piece = board.GetPieceActionItemFormID(id);
    return piece && piece->PieceStatue() == EnumPuzzlePieceStatue::Finished;
}

// The next piece to put in place: one that may snap when it arrives (an edge piece, or one with a
// finished neighbour), on the board first, then the nearest in the tray's order, so that the tray
// scrolls little. -1 when every piece is finished.
int NextPiece(UIGameForm& form)
{
    UIPuzzleActionAreaPart& board = *form.Board();
    int count = board.PuzzlePieceCount();
    int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(count))));
    Matrix grid(n, n);
    auto mayEnd = [&](int id) {
        if (grid.IsEdgeElement(id)) return true;
        for (int next : grid.GetNeighborElements(id))
            if (IsFinished(board, next)) return true;
        return false;
    };
    for (auto& [id, piece] : board.PieceItems())
        if (piece && piece->GetNode().ActiveInScene() && !IsFinished(board, id) && mayEnd(id)) return id;
    UIPuzzlePieceSelectionPart& tray = *form.Tray();
    const auto& shown = tray.DisplayingPieceIds();
    tess::RecyclingList* list = tray.List();
    int first = shown.empty() ? 0 : std::clamp(list->RowAt(list->ScrollPosition()), 0, int(shown.size()) - 1);
    for (size_t k = 0; k < shown.size(); ++k) {
        int id = shown[(static_cast<size_t>(first) + k) % shown.size()];
        if (mayEnd(id)) return id;
    }
    for (int id = 0; id < count; ++id)
        if (!IsFinished(board, id)) return id;
    return -1;
}

void Solve(Driver& d, int count)
{
    for (int placed = 0; count < 0 || placed < count; ++placed) {
        UIGameForm* form = GameForm();
        if (!form || !form->Board()) break;
        int id = NextPiece(*form);
        if (id < 0) break;
        Place(d, id, {0, 0});
        if (!IsFinished(*form->Board(), id)) Driver::Fail(fmt::format("piece {} did not stay in place", id));
    }
}

// "FORM/NODE": a visible node under the open form of that name ("UIGameForm/TopBar/Hint").
std::optional<glm::vec2> ResolveFormNode(Driver&, const std::string& target)
{
    size_t slash = target.find('/');
    if (slash == std::string::npos || !GameEntry::UI) return std::nullopt;
    std::string formName = target.substr(0, slash);
    for (EnumUIGroup group : {EnumUIGroup::AD, EnumUIGroup::Top, EnumUIGroup::Popup, EnumUIGroup::Main}) {
        tess::UIGroup* g = GameEntry::UI->GetUIGroup(EnumUIGroupName(group));
        if (!g) continue;
        for (tess::UIForm* form : g->GetAllUIForms()) {
            if (!form->Logic() || form->Logic()->GetNode().Name() != formName) continue;
            tess::Node* node = form->Logic()->GetNode().Find(target.substr(slash + 1));
            if (!node) Driver::Fail("no node " + target);
            if (!node->ActiveInScene()) Driver::Fail("the node " + target + " is not visible");
            return node->WorldRect().Center();
        }
    }
    return std::nullopt;
}

struct FormTargets {
    FormTargets() { Driver::AddTargetResolver(ResolveFormNode); }
} formTargets;

CommandRegistrar startCommand({"start", "start PICTURE PIECES", 2, 2, Start});
CommandRegistrar placeCommand({"place", "place ID [DX DY]", 1, 3, [](Driver& d, const ScriptLine& line) {
                                   if (line.args.size() == 2) Driver::Fail("place takes both offsets or none");
                                   int id = static_cast<int>(ParseNumber(line.args[0], "ID"));
                                   glm::vec2 offset{0, 0};
                                   if (line.args.size() == 3)
                                       offset = {static_cast<float>(ParseNumber(line.args[1], "DX")),
                                                 static_cast<float>(ParseNumber(line.args[2], "DY"))};
                                   Place(d, id, offset);
                               }});
CommandRegistrar solveCommand({"solve", "solve [COUNT]", 0, 1, [](Driver& d, const ScriptLine& line) {
                                   int count =
                                       line.args.empty() ? -1 : static_cast<int>(ParseNumber(line.args[0], "COUNT"));
                                   Solve(d, count);
                               }});

}  // namespace

}  // namespace tess::drive
