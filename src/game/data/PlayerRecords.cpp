/*
 * Keeps the player's picture frames and play statistics in the settings store and decides when
 * some features open up. Frames are loaded into memory once and written back whole on each change,
 * while the player info values are read from the store on each call. The PlayerInfo constructor
 * seeds missing values from the level records and the win count, so those have to be loaded before
 * it runs. Gate then uses the seeded logic flag and win baseline to choose between two opening
 * rules.
 */
#include "game/data/PlayerRecords.h"
#include "engine/core/Strings.h"

#include "framework/base/FrameworkComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "game/analytics/NimboSta.h"
#include "game/analytics/RoAppConfig.h"
#include "game/data/LevelProgress.h"
#include "game/data/SettingMgr.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <cmath>

namespace Tessary2 {

using CloudBackup::Runtime::SettingMgr;

namespace {

// May be null; the getters below then answer their defaults and the setters do nothing.
SettingMgr* Store() { return SettingMgr::Instance(); }

// Minutes a finished level of a piece count is taken to have cost.
double EstimatedMinutes(int pieceCount)
{
    switch (pieceCount) {
    case 36: return 4.5;
    case 64: return 14;
    case 100: return 28;
    case 144: return 46;
    case 225: return 82;
    case 400: return 128;
    // Any other piece count adds nothing to the estimate.
    default: return 0;
    }
}

}  // namespace

// -- frames --

DataManagerComponent::FrameData::FrameData(DataManagerComponent& owner) : m_owner(owner)
{
    if (auto stored = m_owner.GetStringArray(GetSaveKey("unlockedFrames"), '|'))
        for (auto& name : *stored)
            if (!name.empty()) m_unlockedFrames.push_back(name);
    if (auto stored = m_owner.GetStringArray(GetSaveKey("levelFrameMap"), '&'))
        for (auto& entry : *stored)
            if (auto parts = tess::Split(entry, ';'); parts.size() >= 2) m_levelFrameMap[parts[0]] = parts[1];
    auto* tables = GameEntry::DataTable ? GameEntry::DataTable : tess::Framework::Get<tess::DataTableComponent>();
    auto* table = tables ? tables->GetDataTable<DRCompletedFrame>() : nullptr;
    // Without the table the default frame stays empty, and GetLevelFrame answers an empty name for
    // a level with no choice of its own.
    if (!table) return;
    for (auto* row : table->GetAllDataRows()) {
        // Only valid rows with a price of 0 count as free. The first of them becomes the default
        // frame, so the row order matters.
        if (row->Valid <= 0 || row->Price != 0) continue;
        if (m_defaultLevelFrame.empty()) m_defaultLevelFrame = row->Name;
        // Added in memory only; the free frames reach the store with the next UnlockFrame, which
        // writes the whole list.
        if (!GetFrameIsUnlocked(row->Name)) m_unlockedFrames.push_back(row->Name);
    }
}

bool DataManagerComponent::FrameData::GetFrameIsUnlocked(const std::string& frameName) const
{
    return std::find(m_unlockedFrames.begin(), m_unlockedFrames.end(), frameName) != m_unlockedFrames.end();
}

void DataManagerComponent::FrameData::UnlockFrame(const std::string& frameName)
{
    if (!GetFrameIsUnlocked(frameName)) m_unlockedFrames.push_back(frameName);
    m_owner.SetStringArray(GetSaveKey("unlockedFrames"), '|', m_unlockedFrames, true);
}

std::string DataManagerComponent::FrameData::GetLevelFrame(const std::string& levelName) const
{
    auto it = m_levelFrameMap.find(levelName);
    return it == m_levelFrameMap.end() ? m_defaultLevelFrame : it->second;
}

// The whole map is joined again on each change. Names must not contain ";" or "&", since the
// constructor splits on both.
void DataManagerComponent::FrameData::SetLevelFrame(const std::string& levelName, const std::string& frameName)
{
    m_levelFrameMap[levelName] = frameName;
    std::vector<std::string> entries;
    for (auto& [level, frame] : m_levelFrameMap) entries.push_back(level + ";" + frame);
    m_owner.SetStringArray(GetSaveKey("levelFrameMap"), '&', entries, true);
}

// -- player info --

DataManagerComponent::PlayerInfo::PlayerInfo(DataManagerComponent& owner) : m_owner(owner)
{
    auto* store = Store();
    if (!store) return;
    // Estimates the time for levels finished before this value existed: one of 36 and one of 64
    // pieces give 18.5 minutes, stored as 19. Storing creates the key, so the estimate is made
    // once; with no completed levels the key stays missing and the next start tries again.
    if (!store->HasSetting(GetSaveKey("MindfulTime"))) {
        auto completed = m_owner.GetAllCompletedLevels();
        if (!completed.empty()) {
            double minutes = 0;
            for (auto& name : completed)
                if (auto* summary = m_owner.GetLevelSimpleProgressInfo(name))
                    minutes += EstimatedMinutes(summary->PuzzlePieceCount);
            SetMindfulTime(int(std::ceil(minutes)));
        }
    }
    // A missing day count selects the new-user logic and takes the current wins as the baseline.
    if (!store->HasSetting(GetSaveKey("SpentTogether"))) {
        SetSpentTogether(NimboSta::GetAppTotalDays());
        SetUseNewUserLogic(true);
        SetTotalWinGameOnInstallNewApp(m_owner.TotalGameWinCount());
    } else if (TotalWinGameOnInstallNewApp() == -1) {
        int wins = m_owner.TotalGameWinCount();
        // The day count exists but the baseline does not, so the wins decide: 9 wins still get the
        // new-user logic, 10 do not.
        SetUseNewUserLogic(wins < 10);
        SetTotalWinGameOnInstallNewApp(wins);
    }
}

int DataManagerComponent::PlayerInfo::MindfulTime() const
{
    return Store() ? Store()->GetInt(GetSaveKey("MindfulTime"), 0) : 0;
}
void DataManagerComponent::PlayerInfo::SetMindfulTime(int value)
{
    if (auto* store = Store()) store->SetInt(GetSaveKey("MindfulTime"), value, true);
}
int DataManagerComponent::PlayerInfo::SpentTogether() const
{
    return Store() ? Store()->GetInt(GetSaveKey("SpentTogether"), 0) : 0;
}
void DataManagerComponent::PlayerInfo::SetSpentTogether(int value)
{
    if (auto* store = Store()) store->SetInt(GetSaveKey("SpentTogether"), value, true);
}
bool DataManagerComponent::PlayerInfo::UseNewUserLogic() const
{
    return !Store() || Store()->GetBool(GetSaveKey("UseNewUserLogic"), true);
}
void DataManagerComponent::PlayerInfo::SetUseNewUserLogic(bool value)
{
    if (auto* store = Store()) store->SetBool(GetSaveKey("UseNewUserLogic"), value, true);
}
int DataManagerComponent::PlayerInfo::TotalWinGameOnInstallNewApp() const
{
    // -1 means that no baseline was stored yet, which the constructor tests for; 0 is a real
    // baseline.
    return Store() ? Store()->GetInt(GetSaveKey("TotalWinGameOnInstallNewApp"), -1) : -1;
}
void DataManagerComponent::PlayerInfo::SetTotalWinGameOnInstallNewApp(int value)
{
    if (auto* store = Store()) store->SetInt(GetSaveKey("TotalWinGameOnInstallNewApp"), value, true);
}

// Has to run before the last login date is moved to today, or the comparison fails. It adds one
// day however long the gap was: a return after three days away counts 1.
void DataManagerComponent::PlayerInfo::OnNewDay()
{
    auto* store = Store();
    if (store && store->HasSetting(kLastLoginKey) && tess::DateTime::Today() > m_owner.LastLoginDateTime())
        SetSpentTogether(SpentTogether() + 1);
}

// Answers whether a feature is open and remembers it: once true is stored, later calls return at
// once, even if the limits or the win count change. A stored false is worked out again on the next
// call.
bool DataManagerComponent::PlayerInfo::Gate(const char* keyName, Limit limit, int margin, int pieceCount)
{
    auto* store = Store();
    std::string key = GetSaveKey(keyName);
    if (store && store->GetBool(key, false)) return true;
    int wins = m_owner.TotalGameWinCount();
    // New-user logic with a limit of (5, 100) opens at 4 wins, that is for the fifth win, or on
    // any level of 100 pieces or more. The other rule ignores the piece count: with a baseline of
    // 20 and a margin of 1 it opens at 22 wins.
    bool open = UseNewUserLogic() ? wins >= limit.first - 1 || pieceCount >= limit.second
                                  : wins - TotalWinGameOnInstallNewApp() > margin;
    if (store) store->SetBool(key, open, true);
    return open;
}

bool DataManagerComponent::PlayerInfo::CanShowEdgeCompleted(int pieceCount)
{
    // The text is part of the stored key, so changing it would forget that the gate was already
    // opened. This holds for each gate below.
    return Gate("EdgeCompleted", RoGameConfig::GetEdgeCompletedLimit(), 1, pieceCount);
}
bool DataManagerComponent::PlayerInfo::CanShowDelayedOperation(int pieceCount)
{
    return Gate("DelayedOperation", RoGameConfig::GetDelayedOperationLimit(), 1, pieceCount);
}
bool DataManagerComponent::PlayerInfo::CanShowHintHighlight(int pieceCount)
{
    return Gate("CanShowHintHighlight", RoGameConfig::GetHintHighlightLimit(), 1, pieceCount);
}
bool DataManagerComponent::PlayerInfo::CanShowProgressDisplay50(int pieceCount)
{
    // A margin of 4 asks for five wins beyond the baseline, where the margin of 1 above asks for
    // two.
    return Gate("ProgressDisplay50", RoGameConfig::GetProgressDisplay50Limit(), 4, pieceCount);
}
bool DataManagerComponent::PlayerInfo::CanShowProgressDisplay75(int pieceCount)
{
    return Gate("ProgressDisplay75", RoGameConfig::GetProgressDisplay75Limit(), 4, pieceCount);
}
bool DataManagerComponent::PlayerInfo::CanShowCleanSlate(int pieceCount)
{
    return Gate("CleanSlate", RoGameConfig::GetCleanSlateLimit(), 4, pieceCount);
}
bool DataManagerComponent::PlayerInfo::CanShowFlutteringText(int pieceCount)
{
    return Gate("FlutteringText", RoGameConfig::GetFlutteringTextLimit(), 4, pieceCount);
}

}  // namespace Tessary2
