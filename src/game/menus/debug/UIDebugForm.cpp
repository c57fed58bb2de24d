/*
 * Wires a panel of test buttons to handlers that flip flags, write stored state or start tools.
 * The display switches live in the shared data manager rather than in the form, so the labels are
 * rebuilt from there after a change. Generating level progress is the longest path: number fields
 * are parsed, levels are picked, each is built and saved through the progress store, and one event
 * then announces the result. The milestone replay runs on across frames as a detached coroutine.
 */
#include "game/menus/debug/UIDebugForm.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/QVService.h"
#include "game/analytics/RoStaRecord.h"
#include "game/audio/UIAudioCustomPlugin.h"
#include "game/data/DailyBonus.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/MenuKit.h"
#include "game/puzzle/EnumPuzzlePieceStatue.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <set>

namespace Tessary2 {

using MenuKit::SetActive;

void UIDebugForm::OnCreate()
{
    tess::Node& n = GetNode();
    MenuKit::BindNodes(n, {{m_goDebugBox, "DebugBox"},
                           {m_buttonShowDebug, "ShowDebug"},
                           {m_buttonCrash, "Crash"},
                           {m_buttonShowLevelCache, "ShowLevelCache"},
                           {m_goLevelCacheBox, "LevelCacheBox"},
                           {m_buttonCloseLevelCache, "CloseLevelCache"},
                           {m_buttonShowPieceIndex, "ShowPieceIndex"},
                           {m_buttonSortPieces, "SortPieces"},
                           {m_buttonSaveRenderTexture, "SaveRenderTexture"},
                           {m_buttonShowPostcard, "ShowPostcard"},
                           {m_buttonSwitchIconAsset, "SwitchIconAsset"},
                           {m_showDailyBonusButton, "ShowDailyBonus"},
                           {m_showUnlockDailyBonusButton, "UnlockDailyBonus"},
                           {m_buttonABTest, "ABTest"},
                           {m_goABTestBox, "ABTestBox"},
                           {m_buttonGetABTestStrategyInfo, "StrategyInfo"},
                           {m_buttonGetABTestConfigInfo, "ConfigInfo"},
                           {m_buttonSendLevelDayEvent, "SendLevelDayEvent"},
                           {m_buttonAudioPlugin, "AudioPlugin"}});
    MenuKit::BindComponents<tess::Text>(n, {{m_textShowDebug, "ShowDebug/Text"},
                                            {m_textLevelCacheInfo, "LevelCacheInfo"},
                                            {m_textShowPieceIndex, "ShowPieceIndex/Text"},
                                            {m_textSortPieces, "SortPieces/Text"},
                                            {m_textSwitchIconAsset, "SwitchIconAsset/Text"}});
    MenuKit::BindComponents<tess::InputField>(n, {{m_inputFieldLevelCount, "LevelCount"},
                                                  {m_inputFieldTotalPieceCount, "TotalPieceCount"},
                                                  {m_inputFieldPieceCacheCount, "PieceCacheCount"},
                                                  {m_inputFieldTemplatedId, "TemplateId"}});
    // Bound as a Button component, not as a node, because OnTotalPieceCountChanged has to switch
    // its interactable state.
    m_buttonCreateLevelCache = MenuKit::Find<tess::Button>(n, "CreateLevelCache");

    MenuKit::OnClick(m_buttonShowDebug, *this, [this] { OnClickShowDebug(); });
    MenuKit::OnClick(m_buttonCrash, *this, [] {
        // Checks crash reporting: an error that nothing catches before the loop.
        tess::Throw(tess::ErrorKind::InvalidOperation, "UIDebugForm", "Crash test from the debug panel.");
    });
    MenuKit::OnClick(m_buttonShowLevelCache, *this, [this] { OnClickShowLevelCache(); });
    MenuKit::OnClick(m_buttonCloseLevelCache, *this, [this] { SetActive(m_goLevelCacheBox, false); });
    if (m_inputFieldTotalPieceCount)
        m_inputFieldTotalPieceCount->onValueChanged.Add(this, &UIDebugForm::OnTotalPieceCountChanged);
    if (m_buttonCreateLevelCache) m_buttonCreateLevelCache->onClick.Add(this, &UIDebugForm::CreateLevelCache);
    MenuKit::OnClick(m_buttonShowPieceIndex, *this, [this] { OnClickShowPieceIndex(); });
    MenuKit::OnClick(m_buttonSortPieces, *this, [this] { OnClickSortPieces(); });
    MenuKit::OnClick(m_buttonSaveRenderTexture, *this, [] {
        if (auto* generator = GameEntry::JigsawPuzzleGenerator) generator->SaveRenderTextureCopy();
    });
    MenuKit::OnClick(m_buttonShowPostcard, *this, [this] { OnClickShowPostcard(); });
    MenuKit::OnClick(m_buttonSwitchIconAsset, *this, [this] { OnClickSwitchIconAsset(); });
    MenuKit::OnClick(m_showDailyBonusButton, *this, [this] { OnClickShowDailyBonus(); });
    MenuKit::OnClick(m_showUnlockDailyBonusButton, *this, [] {
        if (GameEntry::LevelData) GameEntry::LevelData->UnlockOneBonusLevel();
    });
    MenuKit::OnClick(m_buttonABTest, *this, [this] {
        if (m_goABTestBox) m_goABTestBox->SetActive(!m_goABTestBox->ActiveSelf());
    });
    MenuKit::OnClick(m_buttonGetABTestStrategyInfo, *this, [this] { OnClickABTestInfo(true); });
    MenuKit::OnClick(m_buttonGetABTestConfigInfo, *this, [this] { OnClickABTestInfo(false); });
    MenuKit::OnClick(m_buttonSendLevelDayEvent, *this, [this] { ReplayMilestones().Detach(); });
    MenuKit::OnClick(m_buttonAudioPlugin, *this, [this] { OnClickAudioPlugin(); });

    // The boxes are hidden before RefreshLabels runs, because it reads the debug box's state to
    // choose the text of the show button.
    SetActive(m_goDebugBox, false);
    SetActive(m_goLevelCacheBox, false);
    SetActive(m_goABTestBox, false);
    RefreshLabels();
}

bool UIDebugForm::IsBoxShown() const { return m_goDebugBox && m_goDebugBox->ActiveSelf(); }

// Each switch label names what the next click will do, so it is the opposite of the current flag:
// with ShowPieceIndex true the label offers to hide the index.
void UIDebugForm::RefreshLabels()
{
    DataManagerComponent* data = GameEntry::DataManager;
    bool box = IsBoxShown();
    if (m_textShowDebug) m_textShowDebug->SetText(box ? "关闭debug" : "显示debug");
    // Without the data manager only the show button's text is updated; the other labels and the
    // bonus buttons stay as they were.
    if (!data) return;
    if (m_textShowPieceIndex)
        m_textShowPieceIndex->SetText(data->ShowPieceIndex ? "隐藏碎片索引(下局生效)" : "显示碎片索引(下局生效)");
    if (m_textSortPieces) m_textSortPieces->SetText(data->SortPieces ? "取消碎片排序(下局生效)" : "碎片排序(下局生效)");
    if (m_textSwitchIconAsset)
        m_textSwitchIconAsset->SetText(data->UseHdIconAsset ? "关卡列表使用icon资源" : "关卡列表使用高清资源");
    bool bonus = data->DailyBonusData().IsOpen();
    SetActive(m_showDailyBonusButton, bonus);
    SetActive(m_showUnlockDailyBonusButton, bonus);
}

void UIDebugForm::OnClickShowDebug()
{
    if (m_goDebugBox) m_goDebugBox->SetActive(!m_goDebugBox->ActiveSelf());
    RefreshLabels();
}

// The format is passed at run time, so fmt cannot check it while compiling: {0} takes the number
// of levels in progress, {1} the number of saved levels, and a higher index throws.
void UIDebugForm::SetLevelCacheInfo(const char* format)
{
    DataManagerComponent* data = GameEntry::DataManager;
    if (!m_textLevelCacheInfo || !data) return;
    auto& store = data->LevelProgresses();
    m_textLevelCacheInfo->SetText(
        fmt::format(fmt::runtime(format), store.GetAllInProgressLevels().size(), store.GetAllSavedLevels().size()));
}

void UIDebugForm::OnClickShowLevelCache()
{
    SetActive(m_goLevelCacheBox, true);
    SetLevelCacheInfo("当前进行中的关卡:{0}个,有进度关卡:{1}个");
}

// Accepts only a text that is an int from its first to its last character: "36" gives 36, while
// "36a", " 36", an empty field and a number too large for int give 0. A minus sign is accepted, so
// "-5" gives -5.
int UIDebugForm::ParseCount(const tess::InputField* field)
{
    if (!field) return 0;
    const std::string& text = field->GetText();
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Ignores the text passed in and parses the field, so the value is read the same way as in
// CreateLevelCache. Only a listed board size enables the button: 144 does, 14 and 140 do not.
void UIDebugForm::OnTotalPieceCountChanged(const std::string&)
{
    int total = ParseCount(m_inputFieldTotalPieceCount);
    bool valid = std::find(m_validPieceCounts.begin(), m_validPieceCounts.end(), total) != m_validPieceCounts.end();
    if (m_buttonCreateLevelCache) m_buttonCreateLevelCache->SetInteractable(valid);
}

glm::vec3 UIDebugForm::GetRandomPosition(glm::vec3 min, glm::vec3 max)
{
    auto& random = tess::Random::Main();
    return {random.Range(min.x, max.x), random.Range(min.y, max.y), random.Range(min.z, max.z)};
}

// Picks the levels first, then takes each through the store: init, pieces, progress, tray, save.
// The calls after init carry no level name, so their order matters.
void UIDebugForm::CreateLevelCache()
{
    DataManagerComponent* data = GameEntry::DataManager;
    LevelDataComponent* levels = GameEntry::LevelData;
    if (!data || !levels) return;
    int levelCount = ParseCount(m_inputFieldLevelCount);
    int total = ParseCount(m_inputFieldTotalPieceCount);
    int cached = ParseCount(m_inputFieldPieceCacheCount);
    auto& store = data->LevelProgresses();
    std::vector<std::string> taken;
    for (const auto& level : levels->LibraryUpdatedLevelList()) {
        // A levelCount of zero or less stops here at once; a short library simply yields fewer
        // levels.
        if (int(taken.size()) >= levelCount) break;
        // Only levels whose stored progress is exactly 0 are taken, so a level that shows progress
        // keeps it.
        if (level && data->GetLevelProgress(level->PictureUniqueName) == 0) taken.push_back(level->PictureUniqueName);
    }
    auto& random = tess::Random::Main();
    for (const std::string& name : taken) {
        store.InitPlayingLevelProgress(name, total, std::make_shared<std::vector<int>>());
        // With total 36 and cached 10, ten pieces get records and 26 stay in the tray; with cached
        // 36 or more the level is stored as complete, without piece records.
        if (cached < total) {
            std::set<int> placed;
            int finished = 0;
            // Since cached is below total here, at most total - 1 ids are wanted, and the range
            // below holds that many. A negative cached places nothing.
            while (int(placed.size()) < cached && int(placed.size()) < total - 1) {
                int id = random.Range(1, total);  // 1 to total - 1: the first piece stays in the tray
                // A repeated id is drawn again before a record is created, so each placed piece
                // gets one record.
                if (!placed.insert(id).second) continue;
                store.CreatePlayingLevelPuzzlePieceCacheInfo(id);
                bool done = random.Value01() > 0.5f;
                finished += done;
                glm::vec3 position =
                    GetRandomPosition({-kPlacementRange, -kPlacementRange, 0}, {kPlacementRange, kPlacementRange, 0});
                // The set already holds this id, so size - 1 numbers the pieces from 0 in the
                // order drawn: the third one gets 2.
                store.UpdatePlayingLevelPuzzlePieceCacheInfo(
                    id, position, glm::quat(1, 0, 0, 0), int(placed.size()) - 1, std::string(), 0,
                    done ? EnumPuzzlePieceStatue::Finished : EnumPuzzlePieceStatue::None, false);
            }
            auto tray = std::make_shared<std::vector<int>>();
            // The tray lists, in rising order, the ids without a record. For a positive total that
            // includes 0, which is never drawn.
            for (int id = 0; id < total; ++id)
                if (!placed.count(id)) tray->push_back(id);
            // The share of finished pieces, not of placed ones: 5 finished of 36 gives about
            // 0.139. Without the casts the integer division would give 0.
            store.UpdatePlayingLevelProgress(total > 0 ? float(finished) / float(total) : 0.f);
            store.UpdatePlayingLevelJigsawPuzzlePieceDatas(tray);
        } else {
            store.UpdatePlayingLevelProgress(1);
        }
        store.SavePlayingLevelProgress(true);
    }
    // Fired once, after the last save, so a listener that reads the store finds all the generated
    // levels.
    GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Create({}));
    SetLevelCacheInfo("当前进行中的关卡:{0}个,总的有进度关卡:{1}个");
}

void UIDebugForm::OnClickShowPieceIndex()
{
    if (auto* data = GameEntry::DataManager) data->ShowPieceIndex = !data->ShowPieceIndex;
    RefreshLabels();
}

void UIDebugForm::OnClickSortPieces()
{
    if (auto* data = GameEntry::DataManager) data->SortPieces = !data->SortPieces;
    RefreshLabels();
}

void UIDebugForm::OnClickShowPostcard()
{
    // Any stored value other than 1 becomes 1, and 1 becomes 0.
    tess::Preferences::SetInt(kShowPostcardKey, tess::Preferences::GetInt(kShowPostcardKey) != 1 ? 1 : 0);
}

void UIDebugForm::OnClickSwitchIconAsset()
{
    if (auto* data = GameEntry::DataManager) data->UseHdIconAsset = !data->UseHdIconAsset;
    RefreshLabels();
    GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Create({}));
}

// Opens no form itself: it sets the stored daily-bonus state and fires the refresh event. While
// the daily-bonus form exists it changes nothing.
void UIDebugForm::OnClickShowDailyBonus()
{
    if (UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIDailyBonusForm)) return;
    DataManagerComponent* data = GameEntry::DataManager;
    if (!data) return;
    auto& bonus = data->DailyBonusData();
    bonus.SetTodayAutoShown(true);
    bonus.SetTodayRedDotShown(false);
    bonus.SetClaimedRewardCount(3);
    GameEntry::Event->Fire(this, RefreshDailyBonusButtonEventArgs::Create({}));
}

// A missing input field gives an empty id, and a null answer is logged as empty text.
void UIDebugForm::OnClickABTestInfo(bool strategy)
{
    std::string id = m_inputFieldTemplatedId ? m_inputFieldTemplatedId->GetText() : std::string();
    NullableText info =
        strategy ? QVService::GetStrategyInfo(NullableText(id)) : QVService::GetConfigParams(NullableText(id));
    tess::Log::Info("QVABTest {}{}{}", id, strategy ? " StrategyInfo:" : " ConfigInfo:", info.value_or(""));
}

void UIDebugForm::OnClickAudioPlugin()
{
    // The sound designer's authoring tool, built above everything the first time.
    if (tess::Scene* scene = GetNode().GetScene())
        Rizuvuvidi::AudioPlugin::Runtime::UIAudioCustomPlugin::OpenTool(*scene);
}

// Reports go out one at a time: the third comes about half a second after the first, and the day
// reports keep the same rhythm after the levels.
tess::Task<> UIDebugForm::ReplayMilestones()
{
    // Waits go on while the panel is hidden; the replay stops there instead.
    for (int level : RoStaRecord::nSdkEventLevelPassed) {
        // Tested before each report. It looks at the form's own node, so closing just the debug
        // box does not stop the replay.
        if (!GetNode().ActiveInScene()) co_return;
        RoStaRecord::OnEventLevelPassed(level);
        co_await tess::Delay(kReplayStepSeconds);
    }
    for (int day : RoStaRecord::nSdkEventLogins) {
        if (!GetNode().ActiveInScene()) co_return;
        RoStaRecord::OnEventLogin(day, 0);
        co_await tess::Delay(kReplayStepSeconds);
    }
}

}  // namespace Tessary2
