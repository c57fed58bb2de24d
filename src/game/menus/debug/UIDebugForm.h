// The developer panel of test-mode builds: a button that opens and closes a box of debug actions
// (generated level progress, board display switches, picture and postcard switches, daily-bonus
// resets, A/B-test queries, a replay of the analytics milestones and the sound authoring tool).
// It is a scene object of the built-in data, inactive until the main procedure finds test mode on.
// Its labels are fixed developer texts and are not translated.
//
// Children bound by name: "ShowDebug" (with "Text"), "DebugBox", and in the box the buttons
// "Crash", "ShowLevelCache", "ShowPieceIndex", "SortPieces", "SaveRenderTexture", "ShowPostcard",
// "SwitchIconAsset", "ShowDailyBonus", "UnlockDailyBonus", "ABTest", "SendLevelDayEvent",
// "AudioPlugin"; the level-cache box "LevelCacheBox" with the fields "LevelCount",
// "TotalPieceCount", "PieceCacheCount", the buttons "CloseLevelCache", "CreateLevelCache" and the
// text "LevelCacheInfo"; the A/B box "ABTestBox" with "TemplateId", "StrategyInfo", "ConfigInfo".
#pragma once

#include "engine/core/Task.h"
#include "engine/scene/Component.h"

#include <array>
#include <glm/glm.hpp>
#include <string>

namespace tess {
class Button;
class InputField;
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

class UIDebugForm final : public tess::Component {
public:
    static constexpr const char* kShowPostcardKey = "ShowPostcard";
    static constexpr float kReplayStepSeconds = 0.25f;
    static constexpr float kPlacementRange = 480;

    // Fills the progress store with generated games: L untouched library levels, each with C of
    // its T pieces placed (about half of them finished), or finished outright when C >= T.
    void CreateLevelCache();
    static glm::vec3 GetRandomPosition(glm::vec3 min, glm::vec3 max);
    // Reports every level-passed milestone, then every open-day milestone, 0.25 s apart.
    tess::Task<> ReplayMilestones();

    bool IsBoxShown() const;

protected:
    void OnCreate() override;

private:
    void OnClickShowDebug();
    void OnClickShowLevelCache();
    void OnTotalPieceCountChanged(const std::string& text);
    void OnClickShowPieceIndex();
    void OnClickSortPieces();
    void OnClickShowPostcard();
    void OnClickSwitchIconAsset();
    void OnClickShowDailyBonus();
    void OnClickABTestInfo(bool strategy);
    void OnClickAudioPlugin();
    void RefreshLabels();
    void SetLevelCacheInfo(const char* format);
    static int ParseCount(const tess::InputField* field);

    tess::Node* m_goDebugBox = nullptr;
    tess::Node* m_buttonShowDebug = nullptr;
    tess::Text* m_textShowDebug = nullptr;
    tess::Node* m_buttonCrash = nullptr;
    tess::Node* m_buttonShowLevelCache = nullptr;
    tess::Node* m_goLevelCacheBox = nullptr;
    tess::InputField* m_inputFieldLevelCount = nullptr;
    tess::InputField* m_inputFieldTotalPieceCount = nullptr;
    tess::InputField* m_inputFieldPieceCacheCount = nullptr;
    tess::Node* m_buttonCloseLevelCache = nullptr;
    tess::Button* m_buttonCreateLevelCache = nullptr;
    tess::Text* m_textLevelCacheInfo = nullptr;
    tess::Node* m_buttonShowPieceIndex = nullptr;
    tess::Text* m_textShowPieceIndex = nullptr;
    tess::Node* m_buttonSortPieces = nullptr;
    tess::Text* m_textSortPieces = nullptr;
    tess::Node* m_buttonSaveRenderTexture = nullptr;
    tess::Node* m_buttonShowPostcard = nullptr;
    tess::Node* m_buttonSwitchIconAsset = nullptr;
    tess::Text* m_textSwitchIconAsset = nullptr;
    tess::Node* m_showDailyBonusButton = nullptr;
    tess::Node* m_showUnlockDailyBonusButton = nullptr;
    tess::Node* m_buttonABTest = nullptr;
    tess::Node* m_goABTestBox = nullptr;
    tess::InputField* m_inputFieldTemplatedId = nullptr;
    tess::Node* m_buttonGetABTestStrategyInfo = nullptr;
    tess::Node* m_buttonGetABTestConfigInfo = nullptr;
    tess::Node* m_buttonSendLevelDayEvent = nullptr;
    tess::Node* m_buttonAudioPlugin = nullptr;
    std::array<int, 6> m_validPieceCounts = {36, 64, 100, 144, 225, 400};
};

}  // namespace Tessary2
