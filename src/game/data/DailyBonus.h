// The daily bonus: four boxes a day claimed one after another (coins, more coins, hints, a bonus
// picture with coins). Every value but the ladder lives in the settings store under
// "DailyBonus_" + name and is read on each access; the unlock count is mirrored to the engine's
// preferences.
#pragma once

#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"

#include <string>
#include <vector>

namespace Tessary2 {

class DataManagerComponent::DailyBonus {
public:
    static constexpr const char* kPrefix = "DailyBonus_";
    static constexpr int kBoxCount = 4;
    static constexpr int kVideoPlacement = 104;

    explicit DailyBonus(DataManagerComponent& owner) : m_owner(owner) {}

    // The fixed reward ladder: one list of rewards a box.
    const std::vector<std::vector<RewardData>> Bonus{{{EnumRewardType::Coin, 5}},
                                                     {{EnumRewardType::Coin, 25}},
                                                     {{EnumRewardType::Hint, 2}},
                                                     {{EnumRewardType::Texture, 1}, {EnumRewardType::Coin, 50}}};

    static std::string GetSaveKey(const std::string& key) { return kPrefix + key; }

    bool IsOpen() const;  // the remote switch "DailyBonusPicOn"
    int ClaimedDay() const;
    void SetClaimedDay(int value);
    int ClaimedRewardCount() const;  // boxes claimed today; the index of the next
    void SetClaimedRewardCount(int value);
    bool TodayAutoShown() const;
    void SetTodayAutoShown(bool value);
    bool TodayRedDotShown() const;
    void SetTodayRedDotShown(bool value);
    int BonusGuidStep() const;
    void SetBonusGuidStep(int value);
    bool HasBonusGuided() const;
    void SetHasBonusGuided(bool value);
    int UnlockLevelCount() const;
    void SetUnlockLevelCount(int value);
    // When a box was last claimed; the epoch itself when the stored text is not a number.
    tess::DateTime GetBonusTime() const;
    void SetGetBonusTime(const tess::DateTime& value);

    bool ShouldShowEntry() const;
    bool HaveBonus() const;
    void OnNewDay();

private:
    DataManagerComponent& m_owner;
};

}  // namespace Tessary2
