// Two small records of the data manager. `FrameData`: the frames the player owns and the frame of
// each finished picture ("FrameData_" keys). `PlayerInfo`: the statistics profile and seven sticky
// gates that let game-screen features appear once a player has enough experience
// ("PlayerInfo_" keys). Everything is backed up.
#pragma once

#include "game/data/DataManagerComponent.h"

#include <string>
#include <utility>
#include <vector>

namespace Tessary2 {

class DataManagerComponent::FrameData {
public:
    static constexpr const char* kPrefix = "FrameData_";

    // Reads the store and the frame table once.
    explicit FrameData(DataManagerComponent& owner);

    static std::string GetSaveKey(const std::string& key) { return kPrefix + key; }
    bool GetFrameIsUnlocked(const std::string& frameName) const;
    void UnlockFrame(const std::string& frameName);
    // The chosen frame, else the first free frame (empty when the table has none).
    std::string GetLevelFrame(const std::string& levelName) const;
    void SetLevelFrame(const std::string& levelName, const std::string& frameName);

private:
    DataManagerComponent& m_owner;
    std::vector<std::string> m_unlockedFrames;
    tsl::ordered_map<std::string, std::string> m_levelFrameMap;
    std::string m_defaultLevelFrame;
};

class DataManagerComponent::PlayerInfo {
public:
    static constexpr const char* kPrefix = "PlayerInfo_";
    using Limit = std::pair<int, int>;  // (won games, piece count)

    // Sets the start values once an install, or once for a player from before the record existed.
    explicit PlayerInfo(DataManagerComponent& owner);

    static std::string GetSaveKey(const std::string& key) { return kPrefix + key; }
    int MindfulTime() const;  // minutes spent puzzling
    void SetMindfulTime(int value);
    int SpentTogether() const;  // days spent with the game
    void SetSpentTogether(int value);
    bool UseNewUserLogic() const;
    void SetUseNewUserLogic(bool value);
    int TotalWinGameOnInstallNewApp() const;  // -1 until set
    void SetTotalWinGameOnInstallNewApp(int value);

    // A new day spent together, before the tick stores today as the last login day.
    void OnNewDay();

    bool CanShowEdgeCompleted(int pieceCount);
    bool CanShowDelayedOperation(int pieceCount);
    bool CanShowHintHighlight(int pieceCount);
    bool CanShowProgressDisplay50(int pieceCount);
    bool CanShowProgressDisplay75(int pieceCount);
    bool CanShowCleanSlate(int pieceCount);
    bool CanShowFlutteringText(int pieceCount);

private:
    bool Gate(const char* keyName, Limit limit, int margin, int pieceCount);

    DataManagerComponent& m_owner;
};

}  // namespace Tessary2
