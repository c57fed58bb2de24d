// The commands that play a level: `start` enters or continues one from the main page, as a player
// would, `tray` prints the tray's order, `place` and `solve` put pieces
// on their places by pointer events, as a player's finger would: out of the tray (scrolling it
// first when the piece is out of view) or from the board, and onto the final place.
#include "driver/Driver.h"
#include "driver/DriverCommands.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TypeName.h"
#include "engine/io/Preferences.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/Carousel.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/scroll/ScrollView.h"
#include "framework/event/EventComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/EnumEntranceType.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/widgets/ScrollSnapLoop.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/menus/daily/UINewDaily.h"
#include "game/menus/library/UILibraryViewPart.h"
#include "game/menus/main/UIMainForm.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/menus/select/UISelectLevelForm.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/puzzle/Matrix.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionClusterItem.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/procedures/ProcedureMain.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <functional>
#include <set>
#include <typeinfo>
#include <variant>

namespace tess::drive {

namespace {

using namespace Tessary2;

constexpr double kEnterSeconds = 60;       // generation included
constexpr double kMainPageSeconds = 30;    // the launch and its popups
constexpr float kLibraryScrollStep = 700;  // canvas units a library swipe moves
constexpr int kTapAttempts = 5;
constexpr int kTapAnswerFrames = 45;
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

// True while some canvas above the node takes no touches (its form is still animating in).
bool Untouchable(tess::Node* node)
{
    for (tess::Node* n = node; n; n = n->Parent())
        if (auto* canvas = n->GetComponent<tess::Canvas>(); canvas && !canvas->RaycastEnabled()) return true;
    return false;
}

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
            // A cluster glides onto its place before its members count as finished.
            for (auto* cluster : form->Board()->Clusters())
                if (cluster && cluster->IsMoving()) return false;
            return !InputBlocked();
        },
        kSettleSeconds, what);
}

UIMainForm* MainForm()
{
    return GameEntry::UI ? dynamic_cast<UIMainForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIMainForm))
                         : nullptr;
}

bool NoFormOver(EnumUIGroup group)
{
    tess::UIGroup* g = GameEntry::UI ? GameEntry::UI->GetUIGroup(EnumUIGroupName(group)) : nullptr;
    return !g || g->GetAllUIForms().empty();
}

// The main page is up, the launch overlay has played, its blocker is down and no dialog or other
// screen stands over it.
bool MainPageTakesInput()
{
    UIMainForm* form = MainForm();
    if (!form || !form->GetNode().ActiveInScene() || form->BlockerShown() || InputBlocked()) return false;
    UISplashForm* splash = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetUISplashForm() : nullptr;
    if (splash && !splash->PlayedAnim()) return false;
    return NoFormOver(EnumUIGroup::Popup) && NoFormOver(EnumUIGroup::Top) && NoFormOver(EnumUIGroup::AD);
}

// Waits for the idle main page; a form that stays over it is named.
void WaitForMainPage(Driver& d)
{
    for (int frame = 0; frame < static_cast<int>(kMainPageSeconds * 60); ++frame) {
        if (MainPageTakesInput()) return;
        // The page's pictures, or the level it waits on, may still be decoding on the pool.
        d.RunFrames(1);
    }
    std::string over;
    if (GameEntry::UI)
        for (tess::UIForm* form : GameEntry::UI->GetAllLoadedUIForms())
            if (form->Logic() && form->Logic()->GetNode().Name() != "UIMainForm")
                over += " " + form->Logic()->GetNode().Name();
    Driver::Fail("the main page takes no input" + (over.empty() ? std::string() : ":" + over + " over it"));
}

// The library's tile of `picture` among the rows the list has made, or null.
UILevelItem* LibraryTile(UILibraryViewPart& library, const std::string& picture)
{
    std::vector<UILevelItem*> items;
    library.List()->GetNode().GetComponentsInChildren(items, false);
    for (UILevelItem* item : items)
        if (item->Level() && item->Level()->PictureUniqueName == picture) return item;
    return nullptr;
}

// Scrolls the library with upward or downward swipes until the tile of `picture` lies wholly in
// view; the row comes from the catalogue's own library list.
UILevelItem& ScrollLibraryTo(Driver& d, UILibraryViewPart& library, const std::string& picture)
{
    auto rows = GameEntry::LevelData->GetLibraryLevelList();
    int row = -1;
    for (size_t r = 0; r < rows.size() && row < 0; ++r)
        if (auto* levels = std::get_if<std::vector<LevelDataPtr>>(&rows[r]))
            for (auto& level : *levels)
                if (level && level->PictureUniqueName == picture) row = static_cast<int>(r) + 1;  // after the banners
    if (row < 0) Driver::Fail("the library does not show " + picture);
    tess::RecyclingList* list = library.List();
    tess::Node& view = list->View() ? list->View()->GetNode() : list->GetNode();
    for (int attempt = 0; attempt < 200; ++attempt) {
        tess::Rect box = view.WorldRect();
        if (UILevelItem* tile = LibraryTile(library, picture)) {
            tess::Rect r = tile->GetNode().WorldRect();
            if (tile->GetNode().ActiveInScene() && r.y >= box.y && r.YMax() <= box.YMax()) return *tile;
        }
        // Scroll positions grow downwards; bring the row's middle to the view's middle.
        float target = list->RowStart(row) + list->RowSize(row) / 2;
        float middle = list->ScrollPosition() + box.height / 2;
        float step = std::clamp(target - middle, -kLibraryScrollStep, kLibraryScrollStep);
        glm::vec2 centre = box.Center();
        d.Drag(centre - glm::vec2(0, step / 2), centre + glm::vec2(0, step / 2), 0.5);
        d.RunSeconds(1);
    }
    Driver::Fail(picture + " does not come into view in the library");
}

// Taps the middle of `node` until `done` holds, as a player taps again a button that did not
// answer while its screen was still sliding in.
void TapUntil(Driver& d, tess::Node& node, const std::function<bool()>& done, const std::string& what)
{
    for (int attempt = 0; attempt < kTapAttempts; ++attempt) {
        d.Tap(node.WorldRect().Center());
        for (int frame = 0; frame < kTapAnswerFrames; ++frame) {
            if (done()) return;
            // The answer may be a form whose pictures decode on the pool first.
            d.RunFrames(1);
        }
    }
    Driver::Fail("no answer to the tap for " + what);
}

// Centres `pieces` on the level form's wheel by tapping the counts next to the centred one.
void ChooseCount(Driver& d, UISelectLevelForm& form, int pieces)
{
    auto* wheel = form.GetNode().FindDeep("Wheel");
    auto* carousel = wheel ? wheel->GetComponent<tess::Carousel>() : nullptr;
    tess::Node* content = wheel ? wheel->Find("Content") : nullptr;
    if (!carousel || !content) Driver::Fail("the level form has no piece wheel");
    int index = -1;
    for (size_t i = 0; i < content->ChildCount() && index < 0; ++i) {
        std::vector<tess::Text*> texts;
        content->Child(i)->GetComponentsInChildren(texts, true);
        for (tess::Text* text : texts)
            if (text->GetNode().Name() == "Count" && text->GetText() == std::to_string(pieces))
                index = static_cast<int>(i);
    }
    if (index < 0) Driver::Fail(fmt::format("the level form offers no {} pieces", pieces));
    for (int attempt = 0; attempt < 20; ++attempt) {
        d.RunUntil([&] { return !carousel->Moving() && !InputBlocked(); }, kSettleSeconds, "the piece wheel");
        int current = carousel->Current();
        if (current == index) return;
        tess::Node* next = content->Child(static_cast<size_t>(current + (index > current ? 1 : -1)));
        d.Tap(next->WorldRect().Center());
    }
    Driver::Fail(fmt::format("the piece wheel does not stop at {}", pieces));
}

void EnterOnLevelForm(Driver& d, const std::string& picture, int pieces);

// As a player enters a level: from the idle main page, the library tab, the picture's tile (a
// locked one is unlocked on its dialog), and on the level form the piece count and the start button; a
// picture in progress is continued at its saved count.
void Start(Driver& d, const ScriptLine& line)
{
    const std::string& picture = line.args[0];
    int pieces = static_cast<int>(ParseNumber(line.args[1], "PIECES"));
    static const std::set<int> kCounts{36, 64, 100, 144, 225, 400};
    if (!kCounts.contains(pieces)) Driver::Fail(fmt::format("{} is no piece count", pieces));
    if (GameForm()) Driver::Fail("a level is being played already");
    WaitForMainPage(d);
    if (!GameEntry::DataManager || !GameEntry::LevelData) Driver::Fail("the game has not started");
    if (!GameEntry::LevelData->GetLevelDataFormName(picture)) Driver::Fail("the catalogue has no level " + picture);

    if (GameEntry::DataManager->MainViewSelectIndex != 0) {
        tess::Node* tab = MainForm()->GetNode().Find("TabBar/Tabs/Tab0");
        if (!tab) Driver::Fail("the main page has no library tab");
        d.Tap(tab->WorldRect().Center());
        d.RunUntil(MainPageTakesInput, kSettleSeconds, "the library tab");
    }
    UIMainForm& main = *MainForm();
    tess::Node* view = main.GetNode().Find("Views/Library");
    auto* library = view ? view->GetComponent<UILibraryViewPart>() : nullptr;
    if (!library || !library->List()) Driver::Fail("the main page has no library");
    d.RunUntil([&] { return library->RowCount() > 0; }, kSettleSeconds, "the library's rows");
    UILevelItem& tile = ScrollLibraryTo(d, *library, picture);
    // A tile takes taps once its picture has arrived, which a loaded machine may take a while to decode.
    d.RunUntil([&] { return tile.IconTexture() != nullptr; }, kMainPageSeconds, "the picture of " + picture);
    tess::Node* button = tile.GetNode().Find("Button");
    auto selectForm = [] {
        return dynamic_cast<UISelectLevelForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UISelectLevelForm));
    };
    if (tile.IsLocked()) {
        // A locked picture is unlocked on its dialog: with coins when there are enough, else by a video.
        auto unlockForm = [] { return UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIUnlockLevelForm); };
        TapUntil(d, button ? *button : tile.GetNode(), [&] { return unlockForm() != nullptr; }, "UIUnlockLevelForm");
        d.RunUntil([&] { return unlockForm() && unlockForm()->GetNode().ActiveInScene() && !InputBlocked(); },
                   kSettleSeconds, "UIUnlockLevelForm");
        tess::Node* unlock = unlockForm()->GetNode().FindDeep("Unlock");
        if (!unlock || !unlock->ActiveInScene()) unlock = unlockForm()->GetNode().FindDeep("Watch");
        if (!unlock || !unlock->ActiveInScene()) Driver::Fail(picture + " is locked and its dialog offers no unlock");
        TapUntil(d, *unlock, [&] { return selectForm() != nullptr; }, "UISelectLevelForm");
    } else {
        // A finished picture asks first whether to play it again.
        auto retryForm = [] {
            auto* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIRetryLevelForm);
            return form ? form : UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIRetryLevelBForm);
        };
        TapUntil(
            d, button ? *button : tile.GetNode(), [&] { return selectForm() != nullptr || retryForm() != nullptr; },
            "UISelectLevelForm");
        if (!selectForm()) {
            d.RunUntil([&] { return retryForm() && retryForm()->GetNode().ActiveInScene() && !InputBlocked(); },
                       kSettleSeconds, "the dialog to play again");
            tess::Node* retry = retryForm()->GetNode().FindDeep("Retry");
            if (!retry || !retry->ActiveInScene()) Driver::Fail(picture + " is finished and offers no play again");
            TapUntil(d, *retry, [&] { return selectForm() != nullptr; }, "UISelectLevelForm");
        }
    }
    EnterOnLevelForm(d, picture, pieces);
}

// On the level form as it opens: the piece count (a picture in progress at its saved count) and
// the start button, then the play screen.
void EnterOnLevelForm(Driver& d, const std::string& picture, int pieces)
{
    auto selectForm = [] {
        return dynamic_cast<UISelectLevelForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UISelectLevelForm));
    };
    d.RunUntil([&] { return selectForm() && selectForm()->GetNode().ActiveInScene() && !InputBlocked(); },
               kSettleSeconds, "UISelectLevelForm");
    UISelectLevelForm& form = *selectForm();
    auto saved = GameEntry::DataManager->GetLevelSimpleProgressInfo(picture);
    bool inProgress = saved && saved->Progress > 0 && saved->Progress < 1;
    ChooseCount(d, form, inProgress ? saved->PuzzlePieceCount : pieces);
    tess::Node* press = form.GetNode().FindDeep(inProgress ? "Continue" : "Enter");
    if (!press || !press->ActiveInScene()) Driver::Fail("the level form shows no button to start");
    auto entered = [] { return GameEntry::DataManager->CurLevelTempData().IsEnteringGame || GameForm(); };
    auto restartNotice = [] { return UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIRestartTipsForm); };
    TapUntil(d, *press, [&] { return entered() || restartNotice(); }, "the entry");
    if (!entered()) {
        // Starting a picture played before anew tells once a day that its board starts over: the
        // player reads it, closes it and taps the start again.
        d.RunUntil([&] { return restartNotice() && restartNotice()->GetNode().ActiveInScene() && !InputBlocked(); },
                   kSettleSeconds, "UIRestartTipsForm");
        tess::Node* ok = restartNotice()->GetNode().FindDeep("Ok");
        if (!ok || !ok->ActiveInScene()) Driver::Fail("the notice that the board starts over has no Ok");
        TapUntil(d, *ok, [&] { return !restartNotice(); }, "UIRestartTipsForm's Ok");
        d.RunUntil([&] { return selectForm() && !InputBlocked(); }, kSettleSeconds, "UISelectLevelForm");
        TapUntil(d, *press, entered, "the entry");
    }
    d.RunUntil(PlayScreenTakesInput, kEnterSeconds, "UIGameForm");
    // The first level after the tutorial opens with the finger of the drag tutorial, which the
    // player watches until it shows; their first touch ends it.
    if (GameEntry::DataManager->CurLevelTempData().LevelGuideType == 2) d.Execute("until UIGuideForm 20");
}

// As a player enters a daily puzzle: from the idle main page, the daily tab, the month's page
// swiped to, the day's cell, and on the level form the piece count and the start button.
void StartDaily(Driver& d, const ScriptLine& line)
{
    int year = 0, month = 0, dayOfMonth = 0;
    if (std::sscanf(line.args[0].c_str(), "%d-%d-%d", &year, &month, &dayOfMonth) != 3)
        Driver::Fail("\"" + line.args[0] + "\" is no date (YYYY-MM-DD)");
    int pieces = static_cast<int>(ParseNumber(line.args[1], "PIECES"));
    if (GameForm()) Driver::Fail("a level is being played already");
    WaitForMainPage(d);
    if (!GameEntry::DataManager || !GameEntry::LevelData) Driver::Fail("the game has not started");
    tess::DateTime day(year, month, dayOfMonth);
    LevelDataPtr level;
    for (auto& [date, puzzle] : GameEntry::LevelData->DailyPuzzlesMap())
        if (date.Date() == day) level = puzzle;
    if (!level) Driver::Fail("no daily puzzle on " + line.args[0]);

    if (GameEntry::DataManager->MainViewSelectIndex != 1) {
        tess::Node* tab = MainForm()->GetNode().Find("TabBar/Tabs/Tab1");
        if (!tab) Driver::Fail("the main page has no daily tab");
        d.Tap(tab->WorldRect().Center());
        d.RunUntil(MainPageTakesInput, kSettleSeconds, "the daily tab");
    }
    tess::Node* view = MainForm()->GetNode().Find("Views/Daily");
    auto* daily = view ? view->GetComponent<UINewDailyViewPart>() : nullptr;
    UIDailyCalendarPart* calendar = daily ? daily->Calendar() : nullptr;
    tess::Node* strip = calendar ? calendar->GetNode().Find("Carousel") : nullptr;
    auto* carousel = strip ? strip->GetComponent<ScrollSnapLoop>() : nullptr;
    if (!carousel) Driver::Fail("the daily tab has no month pages");
    auto pageOf = [&]() -> int {
        const auto& pages = calendar->Pages();
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->Record() && pages[i]->Record()->MonthDay.Year() == year &&
                pages[i]->Record()->MonthDay.Month() == month)
                return static_cast<int>(i);
        return -1;
    };
    int page = pageOf();
    if (page < 0) Driver::Fail("the daily tab has no page for " + line.args[0]);
    // Swipes across the pages, to the right for an earlier month.
    for (int attempt = 0; attempt < 40 && carousel->CurrentIndex() != page; ++attempt) {
        tess::Rect box = strip->WorldRect();
        glm::vec2 centre = box.Center();
        float step = (carousel->CurrentIndex() > page ? 1.f : -1.f) * box.width * 0.3f;
        d.Drag(centre - glm::vec2(step, 0), centre + glm::vec2(step, 0), 0.3);
        d.RunUntil([&] { return !carousel->IsLerping(); }, kSettleSeconds, "the month pages");
        d.RunSeconds(0.3);
        page = pageOf();
    }
    if (carousel->CurrentIndex() != page) Driver::Fail("the month pages do not stop at " + line.args[0]);
    std::vector<UIDailyCalendarDayItem*> cells;
    calendar->Pages()[static_cast<size_t>(page)]->GetNode().GetComponentsInChildren(cells, false);
    UIDailyCalendarDayItem* cell = nullptr;
    for (auto* c : cells)
        if (c->Record() && c->Record()->DayType != EnumDayType::None && c->Record()->Day.Date() == day) cell = c;
    if (!cell) Driver::Fail("the month's page shows no cell for " + line.args[0]);
    auto selectForm = [] { return UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UISelectLevelForm); };
    TapUntil(d, cell->GetNode(), [&] { return selectForm() != nullptr; }, "the day's cell");
    EnterOnLevelForm(d, level->PictureUniqueName, pieces);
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

// The tool tip over the board ends at a touch anywhere: a player's first touch puts it away, and
// the next one takes the piece.
void PutAwayToolTip(Driver& d)
{
    auto tip = [] { return UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGuideTipsForm); };
    if (!tip()) return;
    d.RunUntil([&] { return !tip() || !Untouchable(&tip()->GetNode()); }, kSettleSeconds, "the tool tip");
    if (!tip()) return;
    // It takes touches until it has faded out.
    tess::Ref<tess::Node> node(&tip()->GetNode());
    TapUntil(d, *node, [&] { return !tip(); }, "the tool tip");
    d.RunUntil([&] { return (!node || !node->ActiveInScene()) && !InputBlocked(); }, kSettleSeconds,
               "the tool tip's close");
}

void Place(Driver& d, int id, glm::vec2 offset)
{
    PutAwayToolTip(d);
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

// The buttons a player tries, in this order, on a screen that the back key does not close: a
// dialog's skip, close or stay; a reward taken without a video (its claim, the small claim under
// a video's button, the free five times of a third win); the frame picker's continue; the panel of
// the next pictures ("More puzzles"; after a daily puzzle "Next challenge", or the month's
// trophy); a notice's answers; and, where they are the only way on, the choice of player data
// confirmed as it stands and an account's deletion cancelled.
constexpr const char* kWayBack[] = {"Skip",
                                    "Close",
                                    "Stay",
                                    "Get",
                                    "Get1",
                                    "FreeX5",
                                    "HighGet",
                                    "GetFromX",
                                    "Claim",
                                    "Continue",
                                    "MorePuzzles",
                                    "NextChallenge",
                                    "AwardPresentation",
                                    "Ok",
                                    "Later",
                                    "Cancel",
                                    "No",
                                    "Confirm",
                                    "CancelDelete"};
// Screens that a touch anywhere ends, and nothing else: the tool tips and the finger of the drag
// tutorial.
constexpr const char* kTouchAnywhere[] = {"UIGuideTipsForm", "UIGuideForm"};
constexpr double kHomeSeconds = 120;

// The form on top: the first open one of the highest group.
tess::UIForm* TopForm()
{
    if (!GameEntry::UI) return nullptr;
    for (EnumUIGroup group : {EnumUIGroup::AD, EnumUIGroup::Top, EnumUIGroup::Popup, EnumUIGroup::Main}) {
        tess::UIGroup* g = GameEntry::UI->GetUIGroup(EnumUIGroupName(group));
        if (g && g->CurrentUIForm()) return g->CurrentUIForm();
    }
    return nullptr;
}

// The first node of that name under `root` that shows and takes touches: a form holds several of
// one name (each part's own "Continue"), most of them hidden.
tess::Node* ShownButton(tess::Node& root, std::string_view name)
{
    if (!root.ActiveInScene()) return nullptr;
    if (root.Name() == name && !Untouchable(&root)) return &root;
    for (auto& child : root.Children())
        if (tess::Node* found = ShownButton(*child, name)) return found;
    return nullptr;
}

// As a player goes back to the idle main page from wherever the game is: the back key, and on a
// screen that it does not close, the first way-back button that shows, or a touch on a screen
// that any touch ends. Fails, naming the forms still open, when the page does not come.
void Home(Driver& d, double seconds)
{
    int rounds = static_cast<int>(seconds);
    for (int round = 0; round < rounds && !d.Finished(); ++round) {
        if (MainPageTakesInput()) return;
        tess::UIForm* top = TopForm();
        tess::Node* button = nullptr;
        bool touchAnywhere = false;
        if (top && top->Logic() && round % 2 == 1) {
            tess::Node& form = top->Logic()->GetNode();
            for (const char* name : kWayBack)
                if ((button = ShownButton(form, name))) break;
            for (const char* name : kTouchAnywhere)
                touchAnywhere = touchAnywhere || (form.Name() == name && !Untouchable(&form));
        }
        if (button) {
            d.Tap(button->WorldRect().Center());
        } else if (touchAnywhere) {
            d.Tap(d.GetScene().CanvasSize() / 2.0f);
        } else {
            d.KeyDown(SDLK_ESCAPE);
            d.KeyUp(SDLK_ESCAPE);
        }
        // As a player waits: what the screen waits for on the pool (a level's picture decoding)
        // arrives within the wait however loaded the machine is, not after it.
        d.RunSeconds(1);
    }
    if (d.Finished()) Driver::Fail("the game quit on the way to the main page");
    if (MainPageTakesInput()) return;
    std::string open;
    if (GameEntry::UI)
        for (tess::UIForm* form : GameEntry::UI->GetAllLoadedUIForms())
            if (form->Logic() && form->Logic()->Available()) open += " " + form->Logic()->GetNode().Name();
    UIMainForm* main = MainForm();
    UISplashForm* splash = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetUISplashForm() : nullptr;
    std::string why = !main                              ? "no main page"
                      : !main->GetNode().ActiveInScene() ? "the main page hidden"
                      : main->BlockerShown()             ? "the main page's blocker up"
                      : InputBlocked()                   ? "input blocked"
                      : splash && !splash->PlayedAnim()  ? "the splash not played"
                                                         : "a form over it";
    why += ", in " + CurrentProcedureInWords();
    // Work the page may wait on (a level's picture decoding) that the pool has not finished.
    if (!tess::WaitForPoolThreads(std::chrono::milliseconds(0))) why += ", the pool threads still busy";
    Driver::Fail("the main page does not come back (" + why + "); open:" + open);
}

// "FORM/NODE": a visible node under the open form of that name ("UIGameForm/TopBar/Hint"). As a
// player does, it waits for the form to finish appearing: a form takes no touches while it
// animates in, and a loaded machine may bring its layout late.
std::optional<glm::vec2> ResolveFormNode(Driver& d, const std::string& target)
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
            if (Untouchable(node)) {
                tess::Ref<tess::Node> ref(node);
                d.RunUntil([ref] { return !ref || !Untouchable(ref.Get()); }, 10, target + " to take touches");
                if (!ref) Driver::Fail("the node " + target + " went while its form appeared");
            }
            return node->WorldRect().Center();
        }
    }
    return std::nullopt;
}

struct FormTargets {
    FormTargets() { Driver::AddTargetResolver(ResolveFormNode); }
} formTargets;

}  // namespace

std::string CurrentProcedureInWords()
{
    tess::ProcedureBase* procedure = GameEntry::Procedure ? GameEntry::Procedure->CurrentProcedure() : nullptr;
    if (!procedure) return "no procedure";
    // "ProcedureGenerateJigsawPuzzle": "the generate jigsaw puzzle procedure".
    std::string name = tess::ShortTypeName(typeid(*procedure));
    if (name.starts_with("Procedure") && name.size() > 9) name.erase(0, 9);
    std::string words;
    for (char c : name) {
        if (std::isupper(static_cast<unsigned char>(c)) && !words.empty()) words += ' ';
        words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return "the " + words + " procedure";
}

namespace {

// A player who has finished the tutorial, as a new player finishes it: the first tutorial level
// played through and its reward taken, so that both stores, the rounds and wins counted, the coins
// and the guide step are what such a player's install keeps (their next level shows the drag
// tutorial). A player whose start goes to the main page is past it already and stays as they are.
void PastTutorial(Driver& d)
{
    auto inTutorial = [] {
        auto* data = GameEntry::DataManager;
        return data && data->CurLevelTempData().LevelGuideType == 1 &&
               (data->CurLevelTempData().IsEnteringGame || GameForm());
    };
    // Past it: the stored data holds a step of the tutorial or a game played (a launch may wait on
    // the player before it reads them, as for an account being deleted), or the game went on to
    // the main page. Read as they stand: the data manager's reads record what they read.
    auto stored = [](const char* key) {
        auto* store = CloudBackup::Runtime::SettingMgr::Instance();
        return store && store->HasSetting(key) ? store->GetInt(key, 0) : tess::Preferences::GetInt(key, 0);
    };
    auto pastIt = [&] {
        if (stored("GuideStepCacheKey") != 0 || stored(DataManagerComponent::kTotalGameWinCountKey) > 0 ||
            stored("TotalGameLoseCountKey") > 0)
            return true;
        return GameEntry::Procedure && dynamic_cast<ProcedureMain*>(GameEntry::Procedure->CurrentProcedure());
    };
    d.RunUntil([&] { return inTutorial() || pastIt(); }, kEnterSeconds, "the first tutorial level or the main page");
    if (!inTutorial()) return;
    d.RunUntil(PlayScreenTakesInput, kEnterSeconds, "the first tutorial level");
    d.Execute("until UIFinalPhaseGuideForm 30");
    // The finger's toast comes after a moment and takes every touch until it goes by itself.
    auto toast = [] { return UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm); };
    d.RunUntil([&] { return toast() != nullptr; }, kSettleSeconds, "the tutorial's toast");
    tess::Ref<tess::Node> shown(&toast()->GetNode());
    d.RunUntil([&] { return (!shown || !shown->ActiveInScene()) && !InputBlocked(); }, 2 * kSettleSeconds,
               "the tutorial's toast to go");
    Solve(d, -1);
    d.Execute("until UIGameFinishedForm 30");
    auto rewardForm = [] { return UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameFinishedForm); };
    d.RunUntil([&] { return rewardForm() && !InputBlocked(); }, kSettleSeconds, "the tutorial's reward");
    tess::Node* get = rewardForm()->GetNode().Find("Normal/Buttons/Get");
    if (!get || !get->ActiveInScene()) Driver::Fail("the tutorial's reward offers no Get");
    TapUntil(d, *get, [&] { return !rewardForm(); }, "the tutorial's reward");
    WaitForMainPage(d);
}

CommandRegistrar pastTutorialCommand({"past-tutorial", "past-tutorial", 0, 0,
                                      [](Driver& d, const ScriptLine&) { PastTutorial(d); }});
CommandRegistrar startCommand({"start", "start PICTURE PIECES", 2, 2, Start});
CommandRegistrar dailyCommand({"daily", "daily DATE PIECES", 2, 2, StartDaily});
CommandRegistrar homeCommand({"home", "home [S]", 0, 1, [](Driver& d, const ScriptLine& line) {
                                  Home(d, line.args.empty() ? kHomeSeconds : ParseNumber(line.args[0], "S"));
                              }});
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
// The pieces of the tray, in its order, one line.
CommandRegistrar trayCommand({"tray", "tray", 0, 0, [](Driver& d, const ScriptLine&) {
                                  std::string line;
                                  for (int id : NeedGameForm().Tray()->DisplayingPieceIds())
                                      line += (line.empty() ? "" : " ") + std::to_string(id);
                                  d.Out() << line << "\n";
                              }});

}  // namespace

}  // namespace tess::drive
